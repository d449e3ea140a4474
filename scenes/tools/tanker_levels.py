"""The tanker mode's fifteen runs in the city, for scenes/tools/make_level_scene.py.

Each run starts at its own lane point in the port (the refinery, the tank farm, the truck yard,
Harbour Fuel), at the Bus Depot or at Ring Fuel, facing along its lane, and takes fuel to a dock
on Quay Road, a fuel station, the truck yard or a customer across the districts; the table RUNS
below says which. The routes are laid on the city's lanes by city_routes (the game's own lane
graph), and everything else follows from them: the start, the objective where the route ends,
hurdles beside the lanes, the fallen tree across level 6's country road, the openings that look
along the route, the forest beside the country roads of levels 12-15, the time limits and the
level table in docs/levels.md. The city is the scene's shared "City" object at the origin, so
city coordinates are world coordinates.
"""
import json
import math
import os

import city_routes
from make_level_scene import (LEVELS, animated, box, button, call, caption, child, comp, find, label, marker, obj,
                              rect, replace_child)

HERE = os.path.dirname(os.path.abspath(__file__))
DOCS = os.path.join(HERE, "..", "..", "docs", "levels.md")

# (start, heading, objective, what the objective is called on screen). A start is a lane point
# [x, z] in the city (or a place's name) with the way the truck faces (degrees clockwise from
# north); an objective is a place's name or a lane point.
TANK_FARM = ((730, -306.75), 90)    # the tank farm's apron, facing the gate on Quay Road
TANK_FARM_WEST = ((705, -306.75), 90)
REFINERY = ((735, -536.75), 90)     # the refinery's apron, facing the gate
REFINERY_WEST = ((712, -536.75), 90)
BUS_DEPOT = ((-440, 201.75), -90)   # the depot's drive, facing out onto the ring
RING_EAST = ((505.25, -345), 0)     # the ring road's east side, northbound, kerb lane
RING_FUEL = ((251.75, -530), 0)     # leaving Ring Fuel
TRUCK_YARD = ((700, 198.25), 90)    # the yard's drive, facing Quay Road
HARBOUR_FUEL = ((800, -101.75), 90)  # leaving Harbour Fuel
TANK_FARM_GATE = ((770, -306.75), 90)
DOCK_1 = ((855, -448.25), -90)      # leaving Dock 1 for Quay Road
DOCK_2 = ((855, -148.25), -90)      # leaving Dock 2
DEPOT_BACK = ((-475, 201.75), -90)  # at the back of the depot's drive
YARD_WEST = ((660, 198.25), 90)     # the yard's drive, further in
REFINERY_GATE = ((770, -536.75), 90)
FARM_ROAD_SOUTH = [298.25, -700]    # Farm Road, southbound, past the fallen tree
RUNS = [
    (TANK_FARM, "Dock 2", "the tanker ship at Dock 2"),
    (REFINERY, "Dock 2", "the tanker ship at Dock 2"),
    (TANK_FARM_WEST, "Dock 3", "the ship at Dock 3"),
    (BUS_DEPOT, "Downtown Parking", "the generator at Downtown Parking"),
    (RING_EAST, "Harbour Fuel", "Harbour Fuel"),
    (TANK_FARM_GATE, FARM_ROAD_SOUTH, "the farm on Farm Road"),
    (DOCK_1, "Park and Ride", "the buses at Park and Ride"),
    (RING_FUEL, "Truck Yard", "the Truck Yard"),
    (DOCK_2, "Stop Greenhill Gate", "the boiler house at Greenhill Gate"),
    (DEPOT_BACK, "Ring Fuel", "Ring Fuel"),
    (TRUCK_YARD, "Stop Lower Road", "the heating oil for Lower Road"),
    (YARD_WEST, "West Bridge", "the mill by West Bridge"),
    (REFINERY_WEST, "Stop Mill", "the mill on West Road"),
    (HARBOUR_FUEL, "Start Countryside", "the farm on Mill Road"),
    (REFINERY_GATE, "Mill Fuel", "Mill Fuel"),
]
FUEL_STATION_LEVELS = [5, 10, 15]  # tanker levels (1-based) whose run ends at a fuel station
YARD_LEVEL = 8                     # ends in the truck yard with a closing shot
TREE_LEVEL = 6                     # a tree lies across a country road on the way
FOREST_LEVELS = [12, 13, 14, 15]   # run out through the forest
COVER_STATES = ["New State", "truckCover"]

# Time limits: the route at a loaded tanker's pace, a few seconds for each turn, the fixed waits,
# and slack that shrinks from 60 % on the first run to 30 % on the last.
SPEED = 8.0           # m/s
TURN_SECONDS = 3.0    # slowing into a junction turn and pulling away again
REFUEL_SECONDS = 12   # the pump holds the truck 11 s with the countdown running, then 1 s more
TREE_SECONDS = 10     # stopping at the fallen tree and getting going again (the chopping holds the clock)
SLACK = (0.6, 0.3)


# ---------------------------------------------------------------------------------------------
# Geometry: routes, headings and a frame at a lane point

def heading_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


class Frame:
    # A lane point and the way along it: local x to the right, z ahead, y up.
    def __init__(self, x, y, z, heading):
        self.x, self.y, self.z, self.heading = x, y, z, heading
        h = math.radians(heading)
        self.fwd = (math.sin(h), math.cos(h))
        self.right = (math.cos(h), -math.sin(h))

    def world(self, local):
        lx, ly, lz = local
        return [round(self.x + self.right[0] * lx + self.fwd[0] * lz, 2), round(self.y + ly, 2),
                round(self.z + self.right[1] * lx + self.fwd[1] * lz, 2)]

    def pos(self, dy=0.0):
        return [self.x, round(self.y + dy, 2), self.z]

    def rot(self, pitch=0.0, yaw=0.0):
        return [pitch, round(self.heading + yaw, 2), 0]


def frame_at(points, i, back=1):
    # The frame at route point i, facing along the route there (from `back` points before it to
    # as many after it).
    a, b = points[max(0, i - back)], points[min(len(points) - 1, i + back)]
    x, y, z = points[i]
    return Frame(x, y, z, round(heading_of(b[0] - a[0], b[2] - a[2]), 1))


def along(points, metres):
    # The index of the route point `metres` along the route.
    walked = 0.0
    for i in range(1, len(points)):
        walked += math.dist((points[i][0], points[i][2]), (points[i - 1][0], points[i - 1][2]))
        if walked >= metres:
            return i
    return len(points) - 1


def off_route(points, at, near, span=40):
    # The horizontal distance from `at` to the route's polyline around point `near`.
    best = 1e9
    for i in range(max(0, near - span), min(len(points) - 1, near + span)):
        (ax, _, az), (bx, _, bz) = points[i], points[i + 1]
        vx, vz = bx - ax, bz - az
        u = max(0.0, min(1.0, ((at[0] - ax) * vx + (at[2] - az) * vz) / ((vx * vx + vz * vz) or 1e-9)))
        best = min(best, math.hypot(ax + u * vx - at[0], az + u * vz - at[2]))
    return best


def load_city():
    with open(city_routes.CITY) as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


class Roads:
    # The city's road centre lines (sampled), for keeping props off the roads and beside the lanes.
    def __init__(self, city):
        nodes = {n["id"]: n["at"] for n in city["nodes"]}
        self.segments = []
        for s in city["segments"]:
            a, b = nodes[s["a"]], nodes[s["b"]]
            via = s.get("via")
            pts = []
            n = max(2, int(math.dist(a, b) / 4) + 1)
            for i in range(n + 1):
                t = i / n
                if via:
                    x = (1 - t) ** 2 * a[0] + 2 * (1 - t) * t * via[0] + t * t * b[0]
                    z = (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * via[1] + t * t * b[1]
                else:
                    x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
                pts.append((x, z))
            # The wider of the two sides, from the centre line to the kerb.
            half = max(s.get("lanes", 1), s.get("lanesBack", s.get("lanes", 1))) * s.get("laneWidth", 3.5)
            self.segments.append({"seg": s, "a": a, "b": b, "via": via, "pts": pts, "half": half,
                                  "sidewalk": s.get("sidewalk", 2.5), "kind": s["kind"]})
        self.lots = city["lots"]
        self.districts = city["districts"]
        self.bays = city.get("busBays", [])

    def nearest(self, x, z):
        best = (1e9, None)
        for s in self.segments:
            for px, pz in s["pts"]:
                d = (px - x) ** 2 + (pz - z) ** 2
                if d < best[0]:
                    best = (d, s)
        return math.sqrt(best[0]), best[1]

    def clear_of_roads(self, x, z, margin):
        # Further than `margin` from every road's edge.
        for s in self.segments:
            lim = (s["half"] + s["sidewalk"] + margin) ** 2
            if any((px - x) ** 2 + (pz - z) ** 2 < lim for px, pz in s["pts"]):
                return False
        return True

    def in_lot(self, x, z, kinds=None, pad=2.0):
        for lot in self.lots:
            if kinds and lot["kind"] not in kinds:
                continue
            a = math.radians(lot.get("yaw", 0))
            dx, dz = x - lot["at"][0], z - lot["at"][1]
            lx = dx * math.cos(a) - dz * math.sin(a)
            lz = dx * math.sin(a) + dz * math.cos(a)
            if abs(lx) <= lot["size"][0] / 2 + pad and abs(lz) <= lot["size"][1] / 2 + pad:
                return True
        return False

    def district(self, x, z):
        return next(d["kind"] for d in self.districts if d["min"][0] <= x <= d["max"][0] and d["min"][1] <= z <= d["max"][1])


# ---------------------------------------------------------------------------------------------
# The routes

_PLANS = None


def plans():
    # The fifteen routes on the lanes, planned once per run of the generator.
    global _PLANS
    if _PLANS is None:
        places = city_routes.places()

        def at(p):
            return places[p]["at"] if isinstance(p, str) else p

        requests = [{"id": f"O{k + 1}", "from": start[0], "heading": start[1], "via": [at(goal)]}
                    for k, (start, goal, _) in enumerate(RUNS)]
        _PLANS = city_routes.plan(requests)
        roads = Roads(load_city())
        for k, p in enumerate(_PLANS):
            p["roads"] = roads
            p["goal"] = RUNS[k][1]
            p["what"] = RUNS[k][2]
    return _PLANS


def plan(n):
    return plans()[n - 1]


def start_frame(n):
    pts = plan(n)["points"]
    x, y, z = pts[0]
    return Frame(x, y, z, RUNS[n - 1][0][1])


def end_frame(n):
    pts = plan(n)["points"]
    return frame_at(pts, len(pts) - 1, back=3)


def kind_of(n):
    if n in FUEL_STATION_LEVELS:
        return "Fuel station"
    if n == YARD_LEVEL:
        return "Yard"
    return "End Point"


def limit(n):
    p = plan(n)
    waits = (REFUEL_SECONDS if n in FUEL_STATION_LEVELS else 0) + (TREE_SECONDS if n == TREE_LEVEL else 0)
    base = p["length"] / SPEED + TURN_SECONDS * p["turns"] + waits
    slack = SLACK[0] + (SLACK[1] - SLACK[0]) * (n - 1) / (LEVELS - 1)
    return float(5 * math.ceil(base * (1 + slack) / 5))


def goal_name(n):
    g = RUNS[n - 1][1]
    return g if isinstance(g, str) else "Farm Road"


# ---------------------------------------------------------------------------------------------
# The scene's tanker content

def starts():
    # Starts/OS<k>: on the start's lane, facing along it.
    out = []
    for n in range(1, LEVELS + 1):
        f = start_frame(n)
        out.append(obj(f"OS{n}", pos=f.pos(0.6), rot=f.rot()))
    return out


def oil_levels():
    return obj("OilLevels", children=[tanker_level(n) for n in range(1, LEVELS + 1)])


def hurdles(n):
    # Crates and barrels on the verge or the pavement beside the route's straights, where a
    # careless driver clips them: one more every three levels. Never on the lane, never at a
    # junction, a bus bay or the ends of the route.
    p = plan(n)
    pts, roads = p["points"], p["roads"]
    want = 1 + (n - 1) // 3
    out = []
    total = p["length"]
    for j in range(want):
        metres = total * (j + 1) / (want + 1)
        for tries in range(12):
            i = along(pts, metres + 9 * tries * (-1) ** tries)
            if i < 4 or i > len(pts) - 5:
                continue
            f = frame_at(pts, i)
            # A straight here: the route's heading within 4 degrees either side.
            h0 = frame_at(pts, i - 3).heading
            h1 = frame_at(pts, min(len(pts) - 1, i + 3)).heading
            if abs((h1 - h0 + 180) % 360 - 180) > 4 or abs((f.heading - h0 + 180) % 360 - 180) > 4:
                continue
            d, seg = roads.nearest(f.x, f.z)
            if seg is None or seg["kind"] in ("access", "roundabout") or seg["via"]:
                continue
            if min(math.dist((f.x, f.z), seg["a"]), math.dist((f.x, f.z), seg["b"])) < 35:
                continue
            if any(b["segment"] == seg["seg"]["id"] for b in roads.bays):
                continue
            # From the lane's centre to the kerb, then onto the pavement (or the verge).
            kerb = seg["half"] - d
            out_by = max(kerb + max(seg["sidewalk"] / 2, 1.6), 2.9)
            at = f.world([out_by, 0.75, 0])
            if roads.in_lot(at[0], at[2], kinds=("tower", "house", "shed", "water", "fuel_station"), pad=0.5):
                continue
            # However the roads lie here, clear of the route's lane by a truck's half width and more.
            if not 2.8 <= off_route(pts, at, i) <= 7.0:
                continue
            # And off every lane of the road: 2.8 m or more from the outer lane's middle.
            d_at, seg_at = roads.nearest(at[0], at[2])
            if d_at < seg_at["half"] + 1.05:
                continue
            shape = "crate" if j % 2 else "hurdle"
            out.append(box(f"Hurdle {len(out) + 1}", at, [1.2, 1.5, 1.2], shape, tag="Hurdle"))
            break
    return out


def objective(n, base):
    f = end_frame(n)
    kind = kind_of(n)
    if kind == "Fuel station":
        return [fuel_station(base, f)]
    if kind == "Yard":
        return [yard(base, f)]
    return [marker("End Point", f.pos(0.1), "end marker", extra=[comp("end_point", pasngerdrop=f"{base}/Delivered")]),
            obj("Delivered", active=False)]


def tanker_level(n):
    base = f"OilLevels/O{n}"
    parts = objective(n, base) + hurdles(n)
    if n == TREE_LEVEL:
        parts.append(fallen_tree(n))
    if n > 1:
        parts.append(opening_for(n, base))
    return obj(f"O{n}", active=False, children=parts)


def ahead(n, share):
    # A point `share` of the way along the route.
    pts = plan(n)["points"]
    return pts[along(pts, plan(n)["length"] * share)]


def opening_for(n, base):
    # Levels 5-15: a camera that rises from behind the truck over the first part of the route,
    # looking along it, drawn over the driving camera (a higher depth) for four seconds. Levels 2-4
    # get their own openings below.
    s = start_frame(n)
    length = plan(n)["length"]
    over = ahead(n, 0.3)
    look = ahead(n, 0.65)
    height = min(120, 30 + length * 0.03)
    what = RUNS[n - 1][2]
    return obj("Opening", comps=[comp("level9CutSceneFirst", dummyCam=f"{base}/Opening/Shot",
                                      gameplayCanvas="Canvas/Gameplay canvas", mainCanvas="Canvas/Driving controls",
                                      level9=base, level9CutScene=f"{base}/Opening")],
               children=[obj("Route ahead", pos=[look[0], look[1] + 2, look[2]]),
                         obj("Shot", pos=s.world([6, 6, -18]), comps=[
                             comp("Camera", depth=1),
                             comp("flyOver", to=[over[0], round(over[1] + height, 2), over[2]],
                                  lookAt_=f"{base}/Opening/Route ahead", duration=4)]),
                         caption(f"Take the fuel to {what}: {round(length / 10) * 10:,} m on the roads")])


def still(name, f, local, look_at, depth, active=True):
    # A camera standing at `local` in frame `f`, keeping `look_at` in the middle.
    at = f.world(local)
    return obj(name, active=active, pos=at, comps=[comp("Camera", depth=depth),
                                                   comp("flyOver", to=at, lookAt_=look_at, duration=0)])


def first_opening():
    # The first run opens with four shots of the tank farm around the depot truck, then hands over.
    f = start_frame(1)
    shots = [obj(f"Shot {i + 1}", active=(i == 0), pos=f.world([12 - 8 * i, 6 + i, -20 + 10 * i]), rot=f.rot(15, -30 + 20 * i),
                 comps=[comp("Camera", depth=1)]) for i in range(4)]
    return obj("Opening cut-scene", active=False,
               comps=[comp("firstCutSceneManager", firstStepObjects=["Opening cut-scene/Shot 1"],
                           secondStepObjects=["Opening cut-scene/Shot 2"], thirdStepObjects=["Opening cut-scene/Shot 3"],
                           forthStepObjects=["Opening cut-scene/Shot 4"])],
               children=shots + [caption("The depot")])


def pump_set(canopy=True):
    # A pump beside the filling lane (right of it), with its own canopy where the city has none.
    parts = [obj("Pump", pos=[2.6, 1.0, 0], scale=[0.8, 2.0, 1.0], comps=[comp("Renderer", mesh="cube", materials=["pump"])]),
             obj("Pump light", pos=[2.6, 1.7, -0.52], scale=[0.5, 0.3, 0.05], comps=[comp("Renderer", mesh="cube", materials=["end marker"])])]
    if canopy:
        parts = [obj("Canopy", pos=[0, 5.2, 0], scale=[9, 0.4, 9], comps=[comp("Renderer", mesh="cube", materials=["canopy"])]),
                 obj("Pillar L", pos=[-4, 2.6, 0], scale=[0.4, 5.2, 0.4], comps=[comp("Renderer", mesh="cube", materials=["canopy"])]),
                 obj("Pillar R", pos=[4, 2.6, 0], scale=[0.4, 5.2, 0.4], comps=[comp("Renderer", mesh="cube", materials=["canopy"])])] + parts
    return parts


def fuel_station(base, f):
    # The tanker drives in under the station's canopy: held on the filling spot while the hatch
    # opens and the fuel runs (a view of the pump and "Refuelling" on screen), then let out a few
    # metres on, where the station's drive ends.
    st = f"{base}/Fuel station"
    return obj("Fuel station", pos=f.pos(), rot=f.rot(),
               comps=[comp("BoxCollider", isTrigger=True, size=[6, 4, 6], center=[0, 2, 0]),
                      comp("oilRefuel", dummyCam=f"{st}/Station camera", oilParticles=f"{st}/Fuel flow",
                           position=f"{st}/Filling spot", position1=f"{st}/Exit spot",
                           refuelImage=f"{st}/Refuel display", cover=f"{st}/Hatch", green=f"{st}/Pad")],
               children=[obj("Pad", pos=[0, 0.1, 0], scale=[6, 0.2, 6], comps=[comp("Renderer", mesh="cube", materials=["end marker"])]),
                         obj("Filling spot", pos=[0, 0.6, 0]), obj("Exit spot", pos=[0, 0.6, 5])] +
               pump_set(canopy=False) + [
                   animated("Hatch", COVER_STATES, pos=[1.3, 3.2, -1.5], scale=[0.6, 0.15, 0.6], mesh="cube", material="pump"),
                   animated("Fuel flow", ["flow"], pos=[1.9, 2.2, -1.5], scale=[0.25, 1.0, 0.25], mesh="cylinder",
                            material="oil", active=False),
                   still("Station camera", f, [9, 4.2, -9], f"{st}/Pump", 2, active=False),
                   animated("Refuel display", ["fill"], active=False, extra=[comp("Canvas")],
                            children=[label("Caption", "Refuelling... the truck is held at the pump", (0.5, 0.2), (0, 0),
                                            (1200, 70), 44)])])


def yard(base, f, bay=(672.6, 216.0)):
    # The run of level 8 ends in the truck yard: the truck is parked in one of the yard's bays in
    # a closing shot, and the level completes when the shot ends.
    y = f"{base}/Yard"
    bx, bz = bay[0] - f.x, bay[1] - f.z   # the bay (heading north) from the yard's volume
    parked = [obj("Cab", pos=[bx, 1.5, bz + 4.5], scale=[2.5, 2.4, 2.6], comps=[comp("Renderer", mesh="cube", materials=["truck body"])]),
              obj("Tank", pos=[bx, 1.9, bz - 1.5], rot=[90, 0, 0], scale=[2.4, 4.2, 2.4],
                  comps=[comp("Renderer", mesh="cylinder", materials=["truck body"])])]
    cam = [round(f.x + bx + 10, 2), round(f.y + 9, 2), round(f.z + bz - 14, 2)]
    return obj("Yard", pos=f.pos(),
               comps=[comp("BoxCollider", isTrigger=True, size=[6, 4, 6], center=[0, 2, 0]),
                      comp("cutSceneHandler", cutScene=f"{y}/Closing shot", parkCube=f"{y}/Parked truck",
                           playerTruck="Vehicles/truck1", playerTrucksingle="Vehicles/truck2", greenSprites=f"{y}/Pad")],
               children=[obj("Pad", pos=[0, 0.1, 0], scale=[6, 0.2, 6], comps=[comp("Renderer", mesh="cube", materials=["end marker"])]),
                         box("Bay", [bx, 0.05, bz], [4, 0.1, 14], "bay marker"),
                         obj("Parked truck", active=False, children=parked),
                         obj("Closing shot", active=False, children=[
                             obj("Camera", pos=[cam[0] - f.x, cam[1] - f.y, cam[2] - f.z],
                                 comps=[comp("Camera", depth=1), comp("flyOver", to=cam, lookAt_=f"{y}/Bay", duration=0)]),
                             caption("Parked in the yard: delivery done")])])


def level2_opening(scene):
    # Tanker level 2 opens at the refinery's pump: a tanker fills up while the dispatcher gives
    # the run, before the player's own.
    base = "OilLevels/O2"
    op = f"{base}/Opening"
    s = start_frame(2)
    pump = Frame(*s.world([11, 0, -14]), s.heading)
    tanker = [obj("Depot tanker cab", pos=pump.world([0, 1.5, 4.5]), rot=s.rot(), scale=[2.5, 2.4, 2.6],
                  comps=[comp("Renderer", mesh="cube", materials=["truck body"])]),
              obj("Depot tanker tank", pos=pump.world([0, 1.9, -1.5]), rot=s.rot(90), scale=[2.4, 4.2, 2.4],
                  comps=[comp("Renderer", mesh="cylinder", materials=["truck body"])])]
    station = obj("Pump island", pos=pump.pos(), rot=pump.rot(), children=pump_set())
    what, length = RUNS[1][2], plan(2)["length"]
    opening = obj("Opening", comps=[comp("BoxCollider", isTrigger=True, size=[1, 1, 1], center=pump.world([0, 0.5, -8])),
                                    comp("level2CutSceneFirst", dummyCam=f"{op}/Pump camera", oilParticles=f"{op}/Fuel flow",
                                         cover=f"{op}/Hatch", gameplayCanvas="Canvas/Gameplay canvas",
                                         mainCanvas="Canvas/Driving controls", level2=base, level2CutScene=op)],
                  children=[station] + tanker + [
                      animated("Hatch", COVER_STATES, pos=pump.world([1.3, 3.2, -1.5]), scale=[0.6, 0.15, 0.6], mesh="cube",
                               material="pump"),
                      animated("Fuel flow", ["flow"], pos=pump.world([1.9, 2.2, -1.5]), scale=[0.25, 1.0, 0.25], mesh="cylinder",
                               material="oil", active=False),
                      obj("Shot", pos=s.world([-8, 7, -30]), comps=[
                          comp("Camera", depth=1), comp("flyOver", to=s.world([-4, 5, -22]), lookAt_=f"{op}/Pump island/Pump", duration=4)]),
                      still("Pump camera", pump, [-9, 4.5, -8], f"{op}/Pump island/Pump", 2, active=False),
                      dialogue(op, f"Dispatcher: Your tanker fills up at the pump. Then take the fuel to {what}, "
                                   f"{round(length / 10) * 10} m on the roads.",
                               "You: Understood, I'll wait for the fuel."),
                      caption("At the refinery: the tanker fills up before the run")])
    replace_child(find(scene, base), "Opening", opening)


def dialogue(root, dispatcher, driver):
    # The dispatcher's instructions and the driver's reply type out at the top of the screen; Skip
    # closes them at once, OK once both lines are there.
    d = f"{root}/Dialogue"
    panel = f"{d}/Panel"
    ok = button("OK", "OK", [call(f"{panel}/OK", "PanelSwitch", "apply")], (0.5, 0.5), (250, -90), (200, 60),
                extra=[comp("PanelSwitch", hide=[d])])
    ok["active"] = False
    skip = button("Skip", "Skip", [call(f"{panel}/Skip", "PanelSwitch", "apply")], (0.5, 0.5), (500, -90), (200, 60),
                  extra=[comp("PanelSwitch", hide=[d])])
    return obj("Dialogue", comps=[comp("Canvas"),
                                  comp("statment_typing", UIText=[f"{panel}/Dispatcher line", f"{panel}/Driver line"],
                                       TextToType_police=dispatcher, TextToType_robot=driver, TimeToType=2.5, ok_btn=f"{panel}/OK")],
               children=[obj("Panel", comps=[rect((0.5, 0.82), (0, 0), (1300, 250)),
                                             comp("Image", color={"r": 0.05, "g": 0.1, "b": 0.2, "a": 0.85})],
                             children=[label("Dispatcher line", "", (0.5, 0.5), (0, 70), (1240, 56), 34),
                                       label("Driver line", "", (0.5, 0.5), (0, 10), (1240, 56), 34), ok, skip])])


def dispatcher_figure(name, pos, active=True):
    # A yard dispatcher in a hi-vis vest, one arm up.
    x, y, z = pos
    return obj(name, active=active, children=[
        obj("Body", pos=[x, y + 0.9, z], scale=[0.6, 0.9, 0.6], comps=[comp("Renderer", mesh="capsule", materials=["hi-vis"])]),
        obj("Head", pos=[x, y + 2.0, z], scale=[0.4, 0.4, 0.4], comps=[comp("Renderer", mesh="sphere", materials=["skin"])]),
        obj("Arm", pos=[x - 0.45, y + 2.0, z], rot=[0, 0, -20], scale=[0.15, 0.8, 0.15],
            comps=[comp("Renderer", mesh="cube", materials=["hi-vis"])])])


def move_route(scene, n):
    # Takes tanker level n's route out of its level object into OilRoutes/R<n>: the level object then
    # holds only the opening, which the hand-over hides with every tanker level, and the opening's
    # last step shows the route.
    level = find(scene, f"OilLevels/O{n}")
    route = [c for c in level["children"] if c["name"] != "Opening"]
    level["children"] = [c for c in level["children"] if c["name"] == "Opening"]
    text = json.dumps(route).replace(f'"OilLevels/O{n}/', f'"OilRoutes/R{n}/')
    roots = scene["objects"]
    routes = next((r for r in roots if r["name"] == "OilRoutes"), None)
    if routes is None:
        routes = {"name": "OilRoutes", "children": []}
        roots.insert(roots.index(find(scene, "OilLevels")) + 1, routes)
    routes["children"].append(obj(f"R{n}", active=False, children=json.loads(text)))
    return f"OilRoutes/R{n}"


def level3_and_4_openings(scene):
    # Level 3: a look down the route, a look at the truck, then the dispatcher who sends it off.
    op = "OilLevels/O3/Opening"
    route = move_route(scene, 3)
    s = start_frame(3)
    length = plan(3)["length"]
    find(scene, "OilLevels/O3")["children"] = [obj("Opening", comps=[
        comp("level3CutScene", firstCamera=f"{op}/Road shot", secondCamera=f"{op}/Truck shot", man=f"{op}/Dispatcher",
             cameraMan=f"{op}/Dispatcher shot", level3=route)], children=[
        still("Road shot", s, [-7, 24, -20], f"{route}/End Point", 1),
        still("Truck shot", s, [6, 3.5, 20], "Starts/OS3", 1, active=False),
        dispatcher_figure("Dispatcher", s.world([6, 0, 10]), active=False),
        still("Dispatcher shot", s, [1.5, 2.2, 4], f"{op}/Dispatcher/Head", 1, active=False),
        dialogue(op, f"Dispatcher: Fuel for {RUNS[2][2]}, {round(length / 10) * 10} m up Quay Road. Mind the water!",
                 "You: Copy that, on my way."),
        caption("The quay run")])]
    # Level 4: a moment on the truck before the run.
    op = "OilLevels/O4/Opening"
    route = move_route(scene, 4)
    s = start_frame(4)
    find(scene, "OilLevels/O4")["children"] = [obj("Opening", comps=[comp("level4CutScene", level4=route)], children=[
        obj("Shot", pos=s.world([-6, 3, -10]), comps=[comp("Camera", depth=1),
                                                      comp("flyOver", to=s.world([-3, 9, -16]), lookAt_="Starts/OS4", duration=2.5)]),
        caption(f"Take the fuel to {RUNS[3][2]}")])]


def fallen_tree(n):
    # A tree has come down across the country road, past half way along the route. The truck
    # that reaches it is held in front of it while the woodcutter beside the trunk chops it at the
    # player's Chop (three blows), then the road is clear.
    base = f"OilLevels/O{n}/Fallen tree"
    pts, roads = plan(n)["points"], plan(n)["roads"]
    i = along(pts, plan(n)["length"] * 0.5)

    def open_country(q):
        # On a country road, away from its junctions.
        seg = roads.nearest(q[0], q[2])[1]
        return seg["kind"] == "country" and min(math.dist((q[0], q[2]), seg["a"]), math.dist((q[0], q[2]), seg["b"])) > 40

    while i < len(pts) - 10 and not open_country(pts[i]):
        i += 1
    f = frame_at(pts, i, back=2)
    axe = obj("VillagerAxe (2)", pos=[0.45, 1.3, 0],
              comps=[comp("BoxCollider", isTrigger=True, size=[0.3, 1.2, 0.3], center=[0, 0.6, 0]),
                     comp("RigidBody", isKinematic=True, mass=2),
                     comp("AudioSource", clip="axe hit", playOnAwake=False),
                     comp("BladeControl", mainSource=f"{base}/Woodcutter/VillagerAxe (2)", hitSound="axe hit"),
                     comp("woodcutterAxe", target=f"{base}/Tree stop", swingAngles=[100, 0, 0])],
              children=[obj("Handle", pos=[0, 0.6, 0], scale=[0.08, 0.6, 0.08], comps=[comp("Renderer", mesh="cylinder", materials=["tree bark"])]),
                        obj("Head", pos=[0, 1.15, 0.12], scale=[0.08, 0.25, 0.35], comps=[comp("Renderer", mesh="cube", materials=["steel"])])])
    woodcutter = obj("Woodcutter", pos=[-2.5, 0, -1.2], comps=[comp("Animator", states=["Grounded", "TreeCut"]), comp("TPSControl")],
                     children=[obj("Body", pos=[0, 0.9, 0], scale=[0.6, 0.9, 0.6], comps=[comp("Renderer", mesh="capsule", materials=["shirt"])]),
                               obj("Head", pos=[0, 2.0, 0], scale=[0.4, 0.4, 0.4], comps=[comp("Renderer", mesh="sphere", materials=["skin"])]),
                               axe])
    # The trunk lies across both lanes (the lane is at x = 0, the road's middle at -1.75); the
    # crown on the right verge.
    tree = obj("Tree", children=[
        obj("Fallen palm", pos=[1, 0.7, 0], rot=[0, 0, 90], scale=[1.6, 6.5, 1.6],
            comps=[comp("BoxCollider", size=[1, 2, 1]), comp("Renderer", mesh="cylinder", materials=["tree bark"])]),
        obj("Crown", pos=[8.5, 1.6, 0], scale=[4, 2.5, 4], comps=[comp("Renderer", mesh="sphere", materials=["leaves"])])])
    logs = obj("Logs", active=False, children=[
        obj(f"Log {i + 1}", pos=[-8, 0.5 + 0.9 * (i // 2), -1 + 1.2 * (i % 2)], rot=[0, 0, 90], scale=[0.9, 1.5, 0.9],
            comps=[comp("Renderer", mesh="cylinder", materials=["tree bark"])]) for i in range(3)])
    ui = obj("Woodcutter UI", active=False, comps=[comp("Canvas")], children=[
        label("Caption", "A tree blocks the road: help the woodcutter clear it", (0.5, 0.78), (0, 0), (1200, 60), 40),
        button("Chop", "Chop", [call(f"{base}/Woodcutter", "TPSControl", "CutTree")], (0.5, 0.0), (0, 200), (260, 90))])
    stop = obj("Tree stop", pos=[0, 2, -12],
               comps=[comp("BoxCollider", isTrigger=True, size=[10, 4, 3]),
                      comp("fallenTree", tree=f"{base}/Tree", logs=f"{base}/Logs", scene=[f"{base}/Woodcutter UI", f"{base}/Tree camera"],
                           chopButton=f"{base}/Woodcutter UI/Chop", hitsToBreak=3)])
    cam_at = f.world([-9, 4.5, -9])
    camera = obj("Tree camera", active=False, pos=[-9, 4.5, -9],
                 comps=[comp("Camera", depth=1), comp("flyOver", to=cam_at, lookAt_=f"{base}/Woodcutter/Head", duration=0)])
    return obj("Fallen tree", pos=f.pos(), rot=f.rot(), children=[tree, logs, woodcutter, stop, ui, camera])


def forest_look(n):
    # Pines beside the country roads of the route, with the forest's sky and road surface.
    t = f"OilLevels/O{n}/Forest look"
    pts, roads = plan(n)["points"], plan(n)["roads"]
    pines, last = [], None
    for i in range(2, len(pts) - 2, 3):
        x, _, z = pts[i]
        if roads.district(x, z) != "countryside" or (last and math.dist(last, (x, z)) < 14):
            continue
        last = (x, z)
        f = frame_at(pts, i)
        for side in (-1, 1):
            for row, out in enumerate((10 + (i * 7) % 5, 17 + (i * 3) % 6)):
                px, py, pz = f.world([side * out, 0, (row * 6) % 7])
                if not roads.clear_of_roads(px, pz, 3) or roads.in_lot(px, pz, kinds=("field", "water", "fuel_station", "tower",
                                                                                      "house", "shed", "parking", "yard")):
                    continue
                k = len(pines) // 2 + 1
                pines += [obj(f"Pine {k}{'L' if side < 0 else 'R'}{row}", pos=[px, py + 3, pz], scale=[2.6, 2.2, 2.6],
                              comps=[comp("Renderer", mesh="capsule", materials=["pine"])]),
                          obj(f"Trunk {k}{'L' if side < 0 else 'R'}{row}", pos=[px, py + 0.6, pz], scale=[0.5, 0.6, 0.5],
                              comps=[comp("Renderer", mesh="cylinder", materials=["tree bark"])])]
    # The manager puts its snow sky up for both looks: a pale overcast sky.
    return obj("Forest look", comps=[comp("um_EnvirementManager", EnvirementName="Forest", SnowSkyBox="forest sky",
                                          ForestSkyBox="forest sky", Road="country road", RoadSides="forest floor",
                                          SnowTexture="snow", SnowRoadTexture="snowy road", ForestRoadTexture="forest road",
                                          ForestSideTexture="forest floor", SnowEnvirementEelemets=f"{t}/Snow scenery",
                                          SnowFall=f"{t}/Snowfall", ForestEnvirementElements=f"{t}/Forest scenery")],
               children=[obj("Snow scenery"), obj("Snowfall"), obj("Forest scenery", children=pines)])


def route_component(n, objective):
    p = plan(n)
    return comp("LevelRoute", points=[[round(c, 2) for c in q] for q in p["points"]], objectives=[objective],
                legs=p["legs"], length=round(p["length"], 1), turns=p["turns"])


def add_tanker_content(scene):
    # What main() adds once the levels are in the scene: the openings of levels 2-4 (3 and 4 move
    # their route out of the level object), the forests, each level's route and the time limits.
    level2_opening(scene)
    level3_and_4_openings(scene)
    for n in FOREST_LEVELS:
        find(scene, f"OilLevels/O{n}")["children"].append(forest_look(n))
    for n in range(1, LEVELS + 1):
        level = find(scene, f"OilLevels/O{n}")
        where = f"OilRoutes/R{n}" if n in (3, 4) else f"OilLevels/O{n}"
        level.setdefault("components", []).extend([route_component(n, f"{where}/{kind_of(n)}"),
                                                   comp("LevelTimeLimit", seconds=limit(n))])
    write_table()


def fmt_time(s):
    return f"{int(s) // 60}:{int(s) % 60:02d}"


def table():
    rows = ["| level | start | objective | route on the roads | turns | limit | on the way |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    names = {TANK_FARM: "Tank Farm", TANK_FARM_WEST: "Tank Farm (west apron)", REFINERY: "Refinery",
             REFINERY_WEST: "Refinery (west apron)", BUS_DEPOT: "Bus Depot", RING_EAST: "Ring Road (east)",
             RING_FUEL: "Ring Fuel", TRUCK_YARD: "Truck Yard", HARBOUR_FUEL: "Harbour Fuel",
             TANK_FARM_GATE: "Tank Farm (gate)", DOCK_1: "Dock 1", DOCK_2: "Dock 2", DEPOT_BACK: "Bus Depot (back)",
             YARD_WEST: "Truck Yard (west)", REFINERY_GATE: "Refinery (gate)"}
    for n in range(1, LEVELS + 1):
        p = plan(n)
        start = names[RUNS[n - 1][0]]
        kind = {"Fuel station": "fuel station (refuelling)", "Yard": "yard (closing shot)"}.get(kind_of(n), "end point")
        notes = []
        if n == 1:
            notes.append("depot opening, depot truck")
        if n == 2:
            notes.append("the tanker fills up at the refinery's pump")
        if n in (3, 4):
            notes.append("dispatcher's cut-scene" if n == 3 else "a look at the truck")
        if n >= 5:
            notes.append("fly-over")
        if n == TREE_LEVEL:
            notes.append("a fallen tree on Farm Road")
        if n in FOREST_LEVELS:
            notes.append("forest")
        if "Dock" in goal_name(n):
            notes.append("the sea past the dock")
        count = len(hurdles(n))
        if count:
            notes.append(f"{count} hurdle{'s' if count > 1 else ''}")
        rows.append(f"| {n} | {start} | {goal_name(n)}: {kind} | {p['length']:,.0f} m | {p['turns']} | "
                    f"{fmt_time(limit(n))} | {', '.join(notes)} |")
    return "\n".join(rows)


INTRO = f"""## Tanker runs

The fifteen tanker runs are in the city (scenes/tools/tanker_levels.py, table `RUNS`): each
starts on a lane of its own (Starts/OS<k>, facing along it) at the refinery, the tank farm, a dock,
the truck yard, Harbour Fuel, Ring Fuel or the Bus Depot, and its route (`city_routes.plan`, the
game's lane graph) ends at its objective. The route is kept on the level as a `LevelRoute`
(OilLevels/O<k>; for levels 3 and 4 the objective is under OilRoutes/R<k>). Hurdles (tag
"Hurdle") stand on the pavement or the verge beside the route's straights, 2.9 m or more from the
lane the route takes and clear of every lane of the road; the sea past the docks and the river
are the city's own fail zones. The limit (`LevelTimeLimit` on the level, as in the other modes)
is the route at {SPEED:g} m/s, {TURN_SECONDS:g} s a turn, {REFUEL_SECONDS} s at a fuel station's pump (the countdown runs while the truck is held) and
{TREE_SECONDS} s at the fallen tree (the chopping itself holds the countdown), with slack of
{round(SLACK[0] * 100)} % on the first run down to {round(SLACK[1] * 100)} % on the last, rounded up
to 5 s. `cityhaul run --autopilot --mode 1` says what each level took of its limit.
"""
PICTURES = """| | |
| --- | --- |
| ![The tank farm](screenshots/tanker_tank_farm.png) Level 1's depot opening at the tank farm | ![The refinery](screenshots/tanker_refinery.png) Level 13 starts on the refinery's apron |
| ![Refuelling](screenshots/tanker_refuelling.png) A tanker held at Harbour Fuel's pump (level 5) | ![A fly-over](screenshots/tanker_flyover.png) Level 12's opening looks along the route |"""


def write_table():
    # The tanker table of docs/levels.md, between its markers.
    begin, end = "<!-- tanker levels -->", "<!-- /tanker levels -->"
    with open(DOCS) as f:
        text = f.read()
    block = f"{begin}\n{INTRO}\n{table()}\n\n{PICTURES}\n{end}"
    if begin in text and end in text:
        text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
    else:
        text = text.rstrip("\n") + "\n\n" + block + "\n"
    with open(DOCS, "w") as f:
        f.write(text)
