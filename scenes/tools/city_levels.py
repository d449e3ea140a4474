"""The passenger, cargo and free levels of scenes/level.json, laid out on the city.

make_level_scene.py builds the level scene and calls in here for the levels that drive through the
city (scenes/city.json, docs/city.md): each level is a start and a list of named places (a bus
stop's bay, the yard, a dock...), its route comes from the city's lane graph (city_routes.plan,
the lanes the game drives on), and everything else follows from the route: where the markers,
the waiting people, the hurdles and the scenery stand, the level's time limit and its row in the
level table of docs/levels.md. Edit the tables below and run make_level_scene.py again.
"""
import json
import math
import os

import city_routes
from make_level_scene import LEVELS, box, comp, find, image, lamps, marker, obj, text, unscaled, wheels

PLACES = city_routes.places()

# A start is a place's name (the vehicle stands where the place is, facing its heading) or a lane
# point (x, z, heading, what to call it).
#
# Passenger levels: (start, the stops in order, the end point's place).
PASSENGER_ROUTES = [
    ((-55.1, -45.0, 0.0, "Main Avenue, south of City Hall"), ["Stop City Hall"], "Stop Market"),
    ("Stop Market", ["Stop City Hall"], "Stop Library"),
    ("Stop City Hall", ["Stop Library"], "Stop Greenhill Gate"),
    ("Stop Library", ["Stop Greenhill Gate"], "Stop Circle Road"),
    ("Start Downtown", ["Stop Bank"], "Stop Theatre"),
    ("Stop Theatre", ["Stop Bank", "Stop Harbour Avenue"], "Stop Market"),
    ((-58.38, 530.0, 0.0, "Main Avenue, south of Stop Greenhill Gate"), ["Stop Circle Road", "Stop Willow"], "Park and Ride"),
    ("Start Greenhill", ["Stop Lower Road", "Stop Circle Road", "Stop Greenhill Gate"], "Stop Library"),
    ("Park and Ride", ["Stop Willow", "Stop Greenhill Gate", "Stop Library"], "Stop City Hall"),
    ("Stop Theatre", ["Stop Bank", "Stop Harbour"], "Truck Yard"),
    ("Bus Depot", ["Stop Park Street", "Stop Library", "Stop Greenhill Gate", "Stop Circle Road"], "Stop Lower Road"),
    ("Start Countryside", ["Stop Hill Farm", "Stop South Road", "Stop Farm Road"], "Ring Fuel"),
    ("Start Downtown", ["Stop Mill", "Stop Hill Farm"], "Stop South Road"),
    ("Bus Depot", ["Stop Mill", "Stop Hill Farm", "Stop South Road"], "Stop Farm Road"),
    ("Start Downtown", ["Stop Mill", "Stop Hill Farm", "Stop South Road", "Stop Farm Road"], "Stop Theatre"),
]
SNOW_LEVELS = [12, 13, 14, 15]  # passenger levels in the snow (the countryside runs)
ROADWORKS_LEVEL = 5             # a closed lane beside the route
FLATBED_LEVEL = 1               # a loaded flatbed at the kerb
TRAFFIC_LEVEL = 7               # cars on a crossing street that give way, one behind the bus

# Cargo levels: (start, the yard bay of the trailer (index into the yard's painted bays), the
# place the trailer goes to). The trucks come in along the yard drive.
CARGO_ROUTES = [
    ((790.0, 201.75, -90.0, "Yard drive, at the gate"), 4, "Dock 3"),
    ((818.25, 285.0, 180.0, "Quay Road, north of the yard"), 20, "Dock 2"),
    ((821.75, 110.0, 0.0, "Quay Road, south of the yard"), 12, "Tank Farm"),
    ((790.0, 201.75, -90.0, "Yard drive, at the gate"), 25, "Dock 1"),
    ((821.75, 120.0, 0.0, "Quay Road, south of the yard"), 8, "Park and Ride"),
]
CARGO_LEVELS = len(CARGO_ROUTES)

# Free drives: (start place, end place, what the card says).
FREE_ROUTES = [("Start Downtown", "Truck Yard", "Drive from downtown to the Truck Yard at the harbour"),
               ("Start Greenhill", "Stop Harbour Avenue", "Drive from Greenhill into town, to Stop Harbour Avenue"),
               ("Start Harbour", "Stop Farm Road", "Drive from the harbour out to Stop Farm Road"),
               ("Start Countryside", "Stop Library", "Drive from the farms to Stop Library downtown"),
               ("Bus Depot", "Refinery", "Drive from the Bus Depot to the Refinery")]
FREE_DRIVES = len(FREE_ROUTES)
# Each drive's look: the plain day, the snow or the forest, with or without the look's scenery
# along the way.
FREE_LOOKS = [(None, False), ("Forest", False), ("Snow", True), ("Forest", True), ("Snow", False)]

# Time limits: the route at the reference speed, a fixed allowance per stop for pulling into the
# bay and out again (the boarding itself holds the timer), and slack that shrinks from the first
# level to the last.
BUS_SPEED = 7.0     # m/s, a bus in town keeping to the lanes and slowing for the turns
TRUCK_SPEED = 6.0   # m/s, a tractor with a trailer
STOP_ALLOWANCE = 12.0  # s per stop
# s for coupling a trailer: turning off the drive ahead of it, stopping, backing onto the kingpin
# at a walking pace, and the coupling's hold.
COUPLING_ALLOWANCE = 30.0
SLACK = (0.6, 0.3)     # first level, last level


def slack(k, count):
    return SLACK[0] + (SLACK[1] - SLACK[0]) * k / max(1, count - 1)


def time_limit(length, stops, speed, k, count):
    return float(math.ceil((length / speed + stops * STOP_ALLOWANCE) * (1 + slack(k, count)) / 5) * 5)


def car_density(k):
    # Cars per km of lane: none in the first levels, then more as the levels go on.
    return 0.0 if k < 4 else round(1.0 + 0.6 * (k - 4), 1)


# --- geometry on the city's ground plane (x east, z north, headings clockwise from north) ---

def ahead(h):
    r = math.radians(h)
    return (math.sin(r), math.cos(r))


def rightof(h):
    r = math.radians(h)
    return (math.cos(r), -math.sin(r))


def offset(at, h, along=0.0, side=0.0):
    f, s = ahead(h), rightof(h)
    return [at[0] + f[0] * along + s[0] * side, at[1] + f[1] * along + s[1] * side]


def world(xz, y):
    return [round(xz[0], 2), round(y, 2), round(xz[1], 2)]


def start_of(spec):
    if isinstance(spec, str):
        p = PLACES[spec]
        return {"at": p["at"], "heading": p["heading"], "name": spec}
    x, z, h, name = spec
    return {"at": [x, z], "heading": h, "name": name}


def place(name):
    p = PLACES[name]
    return {"at": p["at"], "heading": p["heading"], "name": name, "kind": p["kind"], "district": p.get("district", "")}


YARD_BAYS = []  # the yard's painted bays, (at, heading)


def yard_bays():
    if not YARD_BAYS:
        yard = next(lot for lot in city_data()["lots"] if lot["kind"] == "yard")
        YARD_BAYS.extend((b["at"], b["heading"]) for b in yard["bays"])
    return YARD_BAYS


def city_data():
    # The city file (JSON with whole-line // comments).
    with open(city_routes.CITY) as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


# --- the routes ---

def plan_all():
    """Every level's route, by its id (L1.., C1.., F1..)."""
    requests = []
    for k, (start, stops, end) in enumerate(PASSENGER_ROUTES):
        s = start_of(start)
        requests.append({"id": f"L{k + 1}", "from": s["at"], "heading": s["heading"],
                         "via": [place(n)["at"] for n in stops] + [place(end)["at"]]})
    for k, (start, bay, end) in enumerate(CARGO_ROUTES):
        s = start_of(start)
        point = coupling_point(bay)
        # Coupled, the rig stands in the bay's mouth facing out; it leaves along the yard drive
        # towards the gate.
        requests.append({"id": f"C{k + 1}a", "from": s["at"], "heading": s["heading"], "via": [point]})
        requests.append({"id": f"C{k + 1}b", "from": point, "heading": 90.0, "via": [place(end)["at"]]})
    for k, (start, end, _) in enumerate(FREE_ROUTES):
        s = start_of(start)
        requests.append({"id": f"F{k + 1}", "from": s["at"], "heading": s["heading"], "via": [place(end)["at"]]})
    routes = {r["id"]: r for r in city_routes.plan(requests)}
    for k in range(CARGO_LEVELS):
        a, b = routes.pop(f"C{k + 1}a"), routes.pop(f"C{k + 1}b")
        points = a["points"] + b["points"][1:]
        routes[f"C{k + 1}"] = {"id": f"C{k + 1}", "points": points,
                               "legs": [a["legs"][0], len(a["points"]) - 1 + b["legs"][0]],
                               "length": round(a["length"] + b["length"], 2),
                               "legLengths": a["legLengths"] + b["legLengths"], "turns": a["turns"] + b["turns"]}
    for r in routes.values():
        # The start is given on the ground plane: it stands at the height of the lane beside it.
        r["points"][0][1] = r["points"][1][1]
    return routes


def height_at(route, leg):
    return route["points"][route["legs"][leg]][1]


def level_route(route, objectives):
    return comp("LevelRoute", points=route["points"], objectives=objectives, legs=route["legs"],
                length=route["length"], turns=route["turns"])


def start_point(name, spec, route):
    s = start_of(spec)
    y = route["points"][0][1]
    return obj(name, pos=world(s["at"], y + 0.6), rot=[0, s["heading"], 0])


def distance_along(route, i):
    pts = route["points"]
    return sum(math.hypot(b[0] - a[0], b[2] - a[2]) for a, b in zip(pts[:i], pts[1:i + 1]))


def turn_corners(route, first=0, sharp=60.0):
    """Where the route bends sharply: (apex point, heading in, +1 right / -1 left, metres along,
    degrees turned)."""
    pts = route["points"]
    along = [0.0]
    for a, b in zip(pts, pts[1:]):
        along.append(along[-1] + math.hypot(b[0] - a[0], b[2] - a[2]))

    def heading(i, j):
        return math.degrees(math.atan2(pts[j][0] - pts[i][0], pts[j][2] - pts[i][2]))

    out, i = [], max(1, first)
    while i < len(pts) - 1:
        j0 = i
        while j0 > 0 and along[i] - along[j0] < 12:
            j0 -= 1
        j1 = i
        while j1 < len(pts) - 1 and along[j1] - along[i] < 12:
            j1 += 1
        if j0 == i or j1 == i:
            i += 1
            continue
        h0, h1 = heading(j0, i), heading(i, j1)
        d = (h1 - h0 + 540) % 360 - 180
        if abs(d) > sharp:
            out.append((pts[i], h0, 1 if d > 0 else -1, along[i], d))
            while i < len(pts) - 1 and along[i] - along[j1] < 30:
                i += 1
        i += 1
    return out


# --- passenger levels ---

def boarders_at(k):
    # How many people board at level k's stops (and get off at its end point).
    return 2 + k % 4


def stop_marker(name, p, y, color, extra, active=True, size=(3.0, 0.2, 12.0)):
    # A painted box over the bus bay (the place is the bay's centre), turned along the kerb.
    o = marker(name, world(p["at"], y + 0.1), color, size=size, active=active, extra=extra)
    o["transform"]["rotation"] = [0, p["heading"], 0]
    return o


def people_spot(name, p, y):
    # Beside the bay, in front of the shelter.
    return obj(name, active=False, pos=world(offset(p["at"], p["heading"], 0, 2.1), y + 0.9), scale=[0.6, 1.8, 0.6],
               comps=[comp("Renderer", mesh="capsule", materials=["passenger"])])


def stop_name(i):
    return "Stop" if i == 0 else f"Stop {i + 1}"


def passenger_level(k, route):
    start, stops, end = PASSENGER_ROUTES[k]
    base = f"Levels/L{k + 1}"
    kids = []
    names = [stop_name(i) for i in range(len(stops))] + ["End Point"]
    for i, name in enumerate(stops):
        p = place(name)
        y = height_at(route, i)
        waiting = "Waiting" if i == 0 else f"Waiting {i + 1}"
        sign_pos, sign_scale = unscaled((3.0, 0.2, 12.0), [2.6, 1.5, 5.0], [0.3, 1.5, 0.3])
        m = stop_marker(names[i], p, y, "stop marker", active=(i == 0),
                        extra=[comp("pick_drop_point", StandPasengers=f"{base}/{waiting}", currentpoint=f"{base}/{names[i]}",
                                    nextpoint=f"{base}/{names[i + 1]}", drop_=True),
                               comp("StopCrowd", boarders=boarders_at(k), standAt=f"{base}/{waiting}")])
        m["children"] = [obj("Sign", pos=sign_pos, scale=sign_scale, comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])]
        kids += [m, people_spot(waiting, p, y)]
    e = place(end)
    ye = height_at(route, len(stops))
    size = (3.0, 0.2, 12.0) if e["kind"] == "stop" else (6.0, 0.2, 8.0)
    kids += [stop_marker("End Point", e, ye, "end marker", active=False, size=size,
                         extra=[comp("end_point", pasngerdrop=f"{base}/Dropped"),
                                comp("StopCrowd", boarders=boarders_at(k), alighting=True, standAt=f"{base}/Dropped", delay=1.0)]),
             people_spot("Dropped", e, ye)]
    # The first stop's bay is where the parking gauge fills; a bin stands at the pavement's edge
    # just past the bay, where a bus that swings out late clips it.
    first = place(stops[0])
    y0 = height_at(route, 0)
    bay = box("Bay", world(first["at"], y0 + 1.5), [3.0, 3, 22], "bay marker", tag="stand", trigger=True)
    bay["transform"]["rotation"] = [0, first["heading"], 0]
    bay["components"] = [c for c in bay["components"] if c["type"] != "Renderer"]
    hurdle = box("Hurdle", world(offset(first["at"], first["heading"], 17.0, 1.2), y0 + 0.55), [0.9, 1.1, 0.9], "hurdle", tag="Hurdle")
    kids += [bay, hurdle]
    # Cones on the pavement's corner inside the first sharp right turn after the first stop,
    # where the back of a bus that turns in too early runs over the kerb.
    # (Not where the route steps aside into a bay or out of one.)
    stop_along = distance_along(route, route["legs"][0])
    bays = [distance_along(route, i) for i in route["legs"]]
    corners = [c for c in turn_corners(route, route["legs"][0])
               if c[2] > 0 and c[3] - stop_along < 400 and all(abs(c[3] - b) > 30 for b in bays)]
    if k >= 2 and corners:
        pt, h, side, _, turn = corners[0]
        # Across the corner from the bend's middle (half-way round the turn), on the pavement.
        mid = h + turn / 2
        inside = offset([pt[0], pt[2]], mid, 0, side * 6.5)
        kids.append(obj("Corner cones", children=[
            box(f"Cone {i + 1}", world(offset(inside, mid, 1.2 * (i - 1), 0), pt[1] + 0.4), [0.5, 0.8, 0.5], "cone", tag="Hurdle")
            for i in range(3)]))
    comps = [level_route(route, [f"{base}/{n}" for n in names]),
             comp("LevelTimeLimit", seconds=passenger_limit(k, route))]
    kids.append(city_life(k, downtown=any(place(n)["district"] == "Downtown" for n in stops)))
    return obj(f"L{k + 1}", active=False, comps=comps, children=kids)


def passenger_limit(k, route):
    return time_limit(route["length"], len(PASSENGER_ROUTES[k][1]), BUS_SPEED, k, LEVELS)


def city_life(k, downtown=False, cargo=False):
    # The level's traffic on the city's lanes and people on its pavements.
    density = car_density(k) if not cargo else round(0.8 + 0.5 * k, 1)
    if k + 1 == TRAFFIC_LEVEL and not cargo:
        density = 0.0  # the crossing's own cars
    comps = []
    if density > 0:
        comps.append(comp("Traffic", carsPerKm=density, maxCars=int(12 + 4 * k), seed=101 + k))
    if downtown:
        comps.append(comp("SidewalkWalkers", count=20 + 2 * k, district="downtown"))
    return obj("City life", comps=comps)


def roadworks(scene, routes, n=ROADWORKS_LEVEL):
    # Level 5 leaves Start Downtown in the kerb lane of the avenue; further along, the lane beside
    # it is closed for works: steering into the closed lane fails the level at once.
    level = find(scene, f"Levels/L{n}")
    pts = routes[f"L{n}"]["points"]
    # The straight run from the start: the works stand on the lane to its left, between 60 and
    # 100 m along.
    a = pts[1]
    h = start_of(PASSENGER_ROUTES[n - 1][0])["heading"]
    z0, z1 = 120.0, 160.0
    cones = [obj(f"Cone {i + 1}", pos=world(offset([a[0], a[2]], h, z0 + 3 * i, -1.65), a[1] + 0.4), scale=[0.5, 0.4, 0.5],
                 comps=[comp("Renderer", mesh="cylinder", materials=["cone"])]) for i in range(int((z1 - z0) / 3) + 1)]
    centre = offset([a[0], a[2]], h, (z0 + z1) / 2, -3.25)
    works = obj("Closed lane", children=[
        obj("Works zone", tag="stunt_fail", pos=world(centre, a[1] + 1), rot=[0, h, 0], scale=[2.4, 2, z1 - z0],
            comps=[comp("BoxCollider", isTrigger=True, size=[1, 1, 1]), comp("Renderer", mesh="cube", materials=["works"])]),
        obj("Sign", pos=world(offset([a[0], a[2]], h, z0 - 2, -3.25), a[1] + 1.6), rot=[0, h, 0], scale=[2.4, 1.2, 0.15],
            comps=[comp("Renderer", mesh="cube", materials=["sign"])]),
        obj("Sign post", pos=world(offset([a[0], a[2]], h, z0 - 2, -3.25), a[1] + 0.5), scale=[0.15, 0.5, 0.15],
            comps=[comp("Renderer", mesh="cylinder", materials=["steel"])]),
    ] + cones)
    level["children"].append(works)


def flatbed_load(scene, routes, n=FLATBED_LEVEL):
    # A flatbed with a load of crates has stopped in the avenue's inner lane, hard by the middle
    # line, beside the bus's way to the stop: knock a crate to the ground and the level fails. (The
    # rule holds until an end point is first reached in a run of the game, so level 1, the one
    # everybody plays first, carries it.)
    level = find(scene, f"Levels/L{n}")
    route = routes[f"L{n}"]
    a = route["points"][1]
    h = start_of(PASSENGER_ROUTES[n - 1][0])["heading"]
    fz = 28.0
    spot = offset([a[0], a[2]], h, fz, -4.2)
    x0 = a[1]
    crates = []
    for i in range(3):
        p = offset(spot, h, -2 + 1.3 * (i % 2) + (i // 2) * 0.6, 0.6)
        crates.append(obj(f"Crate {i + 1}", pos=world(p, x0 + 1.75 + (i // 2) * 1.0), rot=[0, h, 0], scale=[1, 1, 1],
                          comps=[comp("RigidBody", mass=60), comp("BoxCollider", size=[1, 1, 1]),
                                 comp("Renderer", mesh="cube", materials=["crate"]), comp("props_Collision")]))
    flatbed = obj("Flatbed", children=[
        obj("Bed", pos=world(spot, x0 + 0.8), rot=[0, h, 0], scale=[2.4, 0.5, 7],
            comps=[comp("BoxCollider", size=[1, 1, 1]), comp("Renderer", mesh="cube", materials=["trailer"])]),
        obj("Cab", pos=world(offset(spot, h, 4.6, 0), x0 + 1.5), rot=[0, h, 0], scale=[2.4, 2.4, 2.2],
            comps=[comp("BoxCollider", size=[1, 1, 1]), comp("Renderer", mesh="cube", materials=["truck body"])])] + crates)
    level["children"].append(flatbed)


def traffic_car(name, base, path, speed, paint, start=0.0, loop=True, model="hatchback"):
    # A small car (one of the traffic car models) that drives a waypoint path, 0.3 m above the
    # road where its path runs; its wheels spin while it drives.
    wheels = [obj(f"Wheel {i + 1}", pos=[sx * 0.85, 0.05, wz], scale=[0.7, 0.7, 0.7], comps=[
        comp("WheelRotation"), comp("Renderer", mesh="vehicle wheel", materials=["tyre", "rim", "wheel nut"])])
              for i, (sx, wz) in enumerate((sx, wz) for wz in (1.3, -1.3) for sx in (-1, 1))]
    return obj(name, tag="car1", pos=[0, 0.3, 0],
               comps=[comp("RigidBody", isKinematic=True, mass=1200), comp("BoxCollider", size=[1.9, 1.2, 4.2], center=[0, 0.5, 0]),
                      comp("PathFollower", path=f"{base}/{path}", speed=speed, loop=loop, startDistance=start)],
               children=[obj("Body", pos=[0, -0.3, 0], comps=[comp("Renderer", mesh=model,
                                                                 materials=[paint, "glass", "vehicle trim", "headlight off"])])] + wheels)


def traffic(scene, routes, n=TRAFFIC_LEVEL):
    # Passenger level 7 has traffic of its own at a crossroads on its way: two cars loop round the
    # crossing street and give way to the bus (volumes to both sides ahead of it hold them short of
    # the junction until it has passed), and a car follows the bus from the start and queues
    # behind it when it stops (a volume behind the bus). The volumes ride along with the bus.
    base = f"Levels/L{n}"
    route = routes[f"L{n}"]
    pts = route["points"]
    start = start_of(PASSENGER_ROUTES[n - 1][0])
    h = start["heading"]
    # The crossroads: the first straight-on junction along the route, 80 m or more from the start.
    jx, jz, jy, jat = junction_ahead(route, 80.0)
    # The way the route runs through the crossroads.
    a, b = pts[max(0, jat - 3)], pts[min(len(pts) - 1, jat + 3)]
    hj = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
    s = rightof(hj)
    f = ahead(hj)
    # The crossing street runs across the route: its lanes 1.75 m either side of its middle line.
    loop_pts = [(-60, -1.75), (60, -1.75), (60, 1.75), (-60, 1.75)]

    def across(u, v):
        # u metres along the crossing street (to the bus's right), v metres along the route.
        return [jx + s[0] * u + f[0] * v, jz + s[1] * u + f[1] * v]
    crossing = obj("Crossing loop", comps=[comp("WaypointPath", closed=True)],
                   children=[obj(f"P{i + 1}", pos=world(across(u, v), jy + 0.3)) for i, (u, v) in enumerate(loop_pts)])
    # The follower: from 22 m behind the start in the bus's lane, along the route to the
    # crossroads, then right.
    behind = offset([pts[1][0], pts[1][2]], h, -22, 0)
    follow = [world(behind, pts[1][1] + 0.3)]
    for p in pts[1:jat]:
        follow.append([p[0], round(p[1] + 0.3, 2), p[2]])
    follow += [world(across(3.5, -4), jy + 0.3), world(across(60, -1.75), jy + 0.3)]
    thin = [follow[0]] + [p for i, p in enumerate(follow[1:-2]) if i % 3 == 0] + follow[-2:]
    following = obj("Main road path", comps=[comp("WaypointPath", closed=False)],
                    children=[obj(f"P{i + 1}", pos=p) for i, p in enumerate(thin)])
    guard = obj("Traffic guard", comps=[comp("moveWithbus")], children=[
        obj("Behind the bus", pos=[0, 1.5, -11], comps=[comp("BoxCollider", isTrigger=True, size=[3, 3, 9]), comp("BackTrigger")]),
        obj("Give way left", pos=[-15, 1.5, 20], comps=[comp("BoxCollider", isTrigger=True, size=[14, 3, 32]), comp("trigger")]),
        obj("Give way right", pos=[15, 1.5, 20], comps=[comp("BoxCollider", isTrigger=True, size=[14, 3, 32]), comp("trigger")])])
    cars = [traffic_car("Car 1", base, "Crossing loop", 7, "car red"),
            traffic_car("Car 2", base, "Crossing loop", 7, "car green", start=130, model="saloon"),
            traffic_car("Car 3", base, "Main road path", 5, "car blue", loop=False, model="van")]
    find(scene, base)["children"] += [crossing, following, guard] + cars


def junction_ahead(route, after):
    # The first point of the route, `after` metres on or more, where it runs straight through a
    # junction of the city's road graph (a node with four roads).
    pts = route["points"]
    along = 0.0
    for i in range(1, len(pts)):
        along += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][2] - pts[i - 1][2])
        if along < after:
            continue
        for (nx, nz) in CROSSROADS:
            if math.hypot(pts[i][0] - nx, pts[i][2] - nz) < 3.0:
                return nx, nz, pts[i][1], i
    raise SystemExit("the traffic level's route crosses no crossroads")


def crossroads():
    data = city_data()
    count = {}
    for s in data["segments"]:
        for end in (s["a"], s["b"]):
            count[end] = count.get(end, 0) + 1
    return [tuple(n["at"]) for n in data["nodes"] if count.get(n["id"], 0) == 4 and not n.get("signal")]


CROSSROADS = []


def route_look(base, pts, kind, dress=True):
    # A look along a route: snow (a pale sky, snow banks along the verges, flakes in the air
    # around the start) or forest (pines along the verges under a grey-green sky), and the
    # manager that switches it on. Scenery only: nothing of it is solid.
    scenery, last = [], None
    for i in range(1, len(pts) - 1) if dress else []:
        p, q = pts[i], pts[i + 1]
        if last and math.hypot(p[0] - last[0], p[2] - last[2]) < (30 if kind == "Snow" else 36):
            continue
        d = [q[0] - p[0], q[2] - p[2]]
        if math.hypot(*d) < 1e-3:
            continue
        h = math.degrees(math.atan2(d[0], d[1]))
        n = len(scenery) + 1
        if kind == "Snow":
            scenery.append(obj(f"Snowbank {n}", pos=world(offset([p[0], p[2]], h, 0, 6.2), p[1] + 0.25), rot=[0, round(h, 1), 0],
                               scale=[1.4, 0.5, 10], comps=[comp("Renderer", mesh="cube", materials=["snow"])]))
        else:
            at = offset([p[0], p[2]], h, 0, 9.5 + (n * 3) % 5)
            scenery.append(obj(f"Pine {n}", children=[
                obj("Crown", pos=world(at, p[1] + 3), scale=[2.6, 2.2, 2.6], comps=[comp("Renderer", mesh="capsule", materials=["pine"])]),
                obj("Trunk", pos=world(at, p[1] + 0.6), scale=[0.5, 0.6, 0.5],
                    comps=[comp("Renderer", mesh="cylinder", materials=["tree bark"])])]))
        last = p
    s = pts[0]
    flakes = [obj(f"Flake {i + 1}", pos=[round(s[0] + (i * 7) % 40 - 20, 2), round(4 + (i * 3) % 9, 2), round(s[2] + (i * 13) % 60 - 20, 2)],
                  scale=[0.15, 0.15, 0.15], comps=[comp("Renderer", mesh="sphere", materials=["snow"])]) for i in range(80 if kind == "Snow" else 0)]
    name = f"{kind} look"
    t = f"{base}/{name}"
    snow, forest = (scenery, []) if kind == "Snow" else ([], scenery)
    return obj(name, comps=[comp(
        "um_EnvirementManager", EnvirementName=kind, SnowSkyBox="snow sky" if kind == "Snow" else "forest sky",
        ForestSkyBox="forest sky", Road="country road", RoadSides="snow" if kind == "Snow" else "forest floor",
        SnowTexture="snow", SnowRoadTexture="snowy road", ForestRoadTexture="forest road", ForestSideTexture="forest floor",
        SnowEnvirementEelemets=f"{t}/Snow scenery", SnowFall=f"{t}/Snowfall", ForestEnvirementElements=f"{t}/Forest scenery")],
        children=[obj("Snow scenery", children=snow), obj("Snowfall", children=flakes), obj("Forest scenery", children=forest)])


def snow_look(scene, routes):
    # The countryside runs are in the snow.
    for n in SNOW_LEVELS:
        base = f"Levels/L{n}"
        find(scene, base)["children"].append(route_look(base, routes[f"L{n}"]["points"], "Snow"))


# --- cargo levels ---

TRAILER = ([2.55, 2.9, 12], 2.55, [-3.4, -4.7], 1.05, 0.5)  # as presets.cpp's "cargo trailer"
KINGPIN = [0, 1.1, 4.5]                                     # in the trailer's frame
POINT_AHEAD = KINGPIN[2] + 2.5                              # the coupling point, ahead of the trailer's middle


def trailer_spot(bay):
    # The trailer stands in the bay nose out (facing the drive), its nose at the bay's mouth.
    at, heading = yard_bays()[bay]
    out = heading + 180
    centre = offset(at, heading, -10 + 1 + 6, 0)  # the bay is 20 m long; 1 m in from its mouth
    return centre, out


def coupling_point(bay):
    centre, out = trailer_spot(bay)
    return offset(centre, out, POINT_AHEAD, 0)


def cargo_trailer(base, pos, heading):
    # A box semi-trailer on its landing legs with the coupling point in front of its kingpin.
    # Coupled, it follows the tractor on a hinge at the kingpin; it is to be delivered to the
    # level's end point.
    size, lift, axles, half_track, radius = TRAILER
    point_pos, point_scale = [0, 0.1 - 0.6, POINT_AHEAD], [3.4, 0.2, 4]
    return obj("Trailer", pos=pos, rot=[0, heading, 0], comps=[
        comp("RigidBody", mass=8000, angularDrag=0.1),
        comp("BoxCollider", size=size, center=[0, lift, 0]),
        # The landing legs' feet, a little above the wheels' reach, hold the nose up.
        comp("BoxCollider", size=[2.1, 1.35, 0.4], center=[0, 0.425, KINGPIN[2] - 1.3]),
        comp("CarController", model="cargo trailer", controllable=False),
        comp("VehicleLook", model="cargo trailer"),
        comp("Joint", anchor=KINGPIN, yawLimit=80),
        comp("trailer_delivery", endPoint=f"{base}/End Point")],
        children=[obj("Body", comps=[comp("Renderer", mesh="cargo trailer body",
                                          materials=["trailer", "truck1 accent", "vehicle trim", "vehicle metal"])])]
        + lamps("cargo trailer", head=False) + wheels(axles, half_track, radius) + [
            obj("Coupling point", tag="connecter", pos=point_pos, scale=point_scale,
                comps=[comp("BoxCollider", isTrigger=True, size=[1, 4 / point_scale[1], 1]),
                       comp("Renderer", mesh="cube", materials=["bay marker"])])])


def cargo_limit(k, route):
    return time_limit(route["length"], 0, TRUCK_SPEED, k, CARGO_LEVELS) + COUPLING_ALLOWANCE


END_BAY = (4.5, 0.2, 16.0)  # the delivery bay: as wide as a lane and a little, as long as the rig


def cargo_level(k, route):
    _, bay, end = CARGO_ROUTES[k]
    base = f"CargoLevels/C{k + 1}"
    centre, out = trailer_spot(bay)
    y = height_at(route, 0)
    e = place(end)
    ye = height_at(route, 1)
    # The end point: a drive-through bay on the lane at the place, turned along it.
    pts = route["points"]
    j = route["legs"][1]
    d = [pts[j - 1][0] - pts[j - 2][0], pts[j - 1][2] - pts[j - 2][2]]
    h = math.degrees(math.atan2(d[0], d[1]))
    # The bay ends at the place, so a rig that drives through it with its trailer stays on the
    # drive (the docks' drives end at the quay's edge).
    f = ahead(h)
    past = (e["at"][0] - pts[j - 1][0]) * f[0] + (e["at"][1] - pts[j - 1][2]) * f[1]
    lane_end = offset([pts[j - 1][0], pts[j - 1][2]], h, past - END_BAY[2] / 2 + 2)
    end_marker = marker("End Point", world(lane_end, ye + 0.1), "end marker", size=END_BAY, active=False,
                        extra=[comp("end_point", pasngerdrop=f"{base}/Delivered")])
    end_marker["transform"]["rotation"] = [0, round(h, 1), 0]
    # Cones along the yard drive's far edge, beside the trailer's line on the side away from the
    # gate: the truck lines up on the trailer from the gate's side (turning off the drive onto the
    # yard ahead of the trailer, then backing onto it), and a rig pulling out turns towards the
    # gate, so both keep clear of them; a wide or a wrong-way swing does not.
    cones = [box(f"Cone {i + 1}", world(offset(centre, out, 20.5, 4.0 + 2.2 * i), y + 0.4), [0.6, 0.8, 0.6], "cone", tag="Hurdle")
             for i in range(1 + k % 3)]
    kids = [cargo_trailer(base, world(centre, y + 0.6), out)] + cones + [end_marker, obj("Delivered", active=False),
                                                                             city_life(k, cargo=True)]
    limit = cargo_limit(k, route)
    return obj(f"C{k + 1}", active=False, comps=[
        level_route(route, [f"{base}/Trailer/Coupling point", f"{base}/End Point"]),
        comp("LevelTimeLimit", seconds=limit)], children=kids)


# --- free drives ---

def free_drive(k, route):
    # A start and an end point at named places, a line on screen that says where to go, and the
    # drive's own look: the sky and the sun of its time of day.
    _, end, card = FREE_ROUTES[k]
    base = f"FreeDrives/F{k + 1}"
    e = place(end)
    flag_pos, flag_scale = unscaled((6, 0.2, 6), [4, 2, 0], [0.3, 4, 0.3])
    look, dress = FREE_LOOKS[k]
    end_marker = marker("End Point", world(e["at"], height_at(route, 0) + 0.1), "end marker",
                        extra=[comp("end_point", pasngerdrop=f"{base}/Arrived")],
                        children=[obj("Flag", pos=flag_pos, scale=flag_scale, comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])])
    end_marker["transform"]["rotation"] = [0, e["heading"], 0]
    return obj(f"F{k + 1}", active=False, comps=[level_route(route, [f"{base}/End Point"])], children=[
        end_marker,
        obj("Arrived", active=False),
    ] + ([route_look(base, route["points"], look, dress)] if look else []) + [
        obj("Where to", comps=[comp("Canvas")], children=[
            image("Card", (0.5, 0.0), (0, 100), (900, 56), {"r": 0.06, "g": 0.08, "b": 0.12, "a": 0.75},
                  children=[text("Text", card, (0.5, 0.5), (0, 0), (880, 50), 30)])]),
        city_life(6 + k),
    ])


# --- the scene ---

def build(scene, routes):
    """Puts the city's passenger, cargo and free levels and their starts into the scene."""
    objects = {o["name"]: o for o in scene["objects"]}
    objects["Levels"]["children"] = [passenger_level(k, routes[f"L{k + 1}"]) for k in range(LEVELS)]
    starts = objects["Starts"]["children"]
    for k in range(LEVELS):
        s = next(o for o in starts if o["name"] == f"S{k + 1}")
        s.update(start_point(f"S{k + 1}", PASSENGER_ROUTES[k][0], routes[f"L{k + 1}"]))
    starts += [start_point(f"CS{k + 1}", CARGO_ROUTES[k][0], routes[f"C{k + 1}"]) for k in range(CARGO_LEVELS)]
    starts += [start_point(f"FS{k + 1}", FREE_ROUTES[k][0], routes[f"F{k + 1}"]) for k in range(FREE_DRIVES)]
    at = scene["objects"].index(objects["Starts"])
    scene["objects"][at:at] = [obj("CargoLevels", children=[cargo_level(k, routes[f"C{k + 1}"]) for k in range(CARGO_LEVELS)]),
                               obj("FreeDrives", children=[free_drive(k, routes[f"F{k + 1}"]) for k in range(FREE_DRIVES)])]
    CROSSROADS.extend(crossroads())
    roadworks(scene, routes)
    flatbed_load(scene, routes)
    traffic(scene, routes)
    snow_look(scene, routes)


# --- the level table of docs/levels.md ---

def table(routes):
    def minutes(s):
        return f"{int(s) // 60}:{int(s) % 60:02d}"
    rows = ["| mode | level | start | objectives | route | stops | turns | time limit |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    for k, (start, stops, end) in enumerate(PASSENGER_ROUTES):
        r = routes[f"L{k + 1}"]
        rows.append(f"| passenger | {k + 1} | {start_of(start)['name']} | {', '.join(stops)}; end {end} | "
                    f"{r['length']:,.0f} m | {len(stops)} | {r['turns']} | {minutes(passenger_limit(k, r))} |")
    for k, (start, bay, end) in enumerate(CARGO_ROUTES):
        r = routes[f"C{k + 1}"]
        limit = cargo_limit(k, r)
        rows.append(f"| cargo | {k + 1} | {start_of(start)['name']} | the trailer in yard bay {bay + 1}; deliver to {end} | "
                    f"{r['length']:,.0f} m | 0 | {r['turns']} | {minutes(limit)} |")
    for k, (start, end, _) in enumerate(FREE_ROUTES):
        r = routes[f"F{k + 1}"]
        rows.append(f"| free | {k + 1} | {start} | end {end} | {r['length']:,.0f} m | 0 | {r['turns']} | none |")
    return "\n".join(rows) + "\n"


TABLE_BEGIN = "<!-- the level table: written by scenes/tools/make_level_scene.py -->"
TABLE_END = "<!-- end of the level table -->"


def write_table(routes):
    # Between the table's two marks in docs/levels.md, so the table and the scene come from the
    # same run.
    path = os.path.join(city_routes.ROOT, "docs", "levels.md")
    with open(path) as f:
        doc = f.read()
    a, b = doc.index(TABLE_BEGIN) + len(TABLE_BEGIN), doc.index(TABLE_END)
    with open(path, "w") as f:
        f.write(doc[:a] + "\n" + table(routes) + doc[b:])
