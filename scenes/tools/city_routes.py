"""Routes on the city's lanes for the level generator.

    import city_routes
    [route] = city_routes.plan([{"id": "L1", "from": [x, z], "heading": 90, "via": [[x, z], ...]}])

Each request is in the city file's frame: the start, the way the vehicle faces there (degrees
clockwise from north) and the points the route goes through in order (the last is the end). The
answer for each: "points" ([x, y, z] on the lanes, a point every few metres), "legs" (the index of
the point where each via point is reached), "length" and "legLengths" in metres, and "turns" (bends
of more than 45 degrees). The routes come from build/default/tools/level_routes (built with the
game: `cmake --build --preset default --target level_routes`), the same lane graph the game
drives on; LEVEL_ROUTES names another build of it.
"""
import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CITY = os.path.join(ROOT, "scenes", "city.json")


def tool():
    path = os.environ.get("LEVEL_ROUTES", os.path.join(ROOT, "build", "default", "tools", "level_routes"))
    if not os.path.exists(path):
        raise SystemExit(f"{path} is not built: cmake --build --preset default --target level_routes")
    return path


def plan(requests, city=CITY):
    done = subprocess.run([tool(), city], input=json.dumps(requests), capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(done.stderr.strip() or f"level_routes failed ({done.returncode})")
    return json.loads(done.stdout)


def places(city=CITY):
    """The city's named places by name (the file is JSON with whole-line // comments)."""
    with open(city) as f:
        data = json.loads("".join(line for line in f if not line.lstrip().startswith("//")))
    return {p["name"]: p for p in data["places"]}
