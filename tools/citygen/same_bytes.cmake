# Runs the city generator twice with one seed and once with another: the first two must match
# byte for byte and pass the checks, the third must differ.
foreach(run a b)
  execute_process(COMMAND ${GEN} --seed 18 --check ${OUT}/city_${run}.json RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "city_gen --seed 18 failed (${rc})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/city_a.json ${OUT}/city_b.json
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two runs with seed 18 wrote different files")
endif()
execute_process(COMMAND ${GEN} --seed 19 --check ${OUT}/city_c.json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "city_gen --seed 19 failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/city_a.json ${OUT}/city_c.json
                RESULT_VARIABLE same)
if(same EQUAL 0)
  message(FATAL_ERROR "seeds 18 and 19 wrote the same city")
endif()
