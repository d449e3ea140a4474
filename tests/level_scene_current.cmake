# The level scene and the level table of docs/levels.md are what the level generator writes: run
# it on a copy of the scenes and the docs and compare. Fails when one was edited by hand, or the
# generator or the city changed without the files being written again.
#   -DSRC=<source tree> -DROUTES=<level_routes> -DOUT=<scratch folder>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/docs)
file(COPY ${SRC}/scenes DESTINATION ${OUT})
file(COPY ${SRC}/docs/levels.md DESTINATION ${OUT}/docs)
find_program(PYTHON python3 REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LEVEL_ROUTES=${ROUTES}
                        ${PYTHON} ${OUT}/scenes/tools/make_level_scene.py
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the level generator failed (${rc})")
endif()
foreach(f scenes/level.json docs/levels.md)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SRC}/${f} ${OUT}/${f} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${f} is not what scenes/tools/make_level_scene.py writes: run it again "
                        "(python3 scenes/tools/make_level_scene.py) and commit what it writes")
  endif()
endforeach()
