#!/usr/bin/env python3
"""Writes scenes/level.json, the level scene every mode plays in.

The level scene holds fifteen passenger routes (a stop, then an end point further down the
road), fifteen tanker routes (an end point), five cargo levels (a trailer to couple) and five free
drives (an end point, no countdown), the bus fleet and the truck fleet in the vehicle
screens' order, the opening cut-scene of the tankers' first level, the driving camera, and the
level's panels (success with the level reward, failure, pause) with their loading screens.
Routes are generated so that each level is a little longer than the one before; edit the
tables below and run this script again (it rewrites the file). The colours of the materials it
names are in scenes/materials.json; `cityhaul play --level MODE:LEVEL` shows a level at once.
"""
import json
import os

LEVELS = 15
BUSES = ["bus1", "bus2", "bus3"]  # fleet order of the bus screen
TRUCKS = ["truck1", "truck2"]     # fleet order of the truck screen
MODELS = {"bus1": "city bus", "bus2": "coach", "bus3": "double-decker",
          "truck1": "oil tanker", "truck2": "heavy tanker", "Depot truck": "depot truck"}
MENU_INDEX, LEVEL_INDEX = 1, 2    # build indices


def obj(name, active=True, tag=None, pos=None, rot=None, scale=None, comps=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def rect(anchor, offset, size):
    return comp("RectPlacement", anchorMin=[anchor[0], anchor[1], 0], anchorMax=[anchor[0], anchor[1], 0],
                offset=[offset[0], offset[1], 0], size=[size[0], size[1], 0])


def box(name, pos, size, color, tag=None, trigger=False, active=True, extra=None, children=None):
    # A box `size` big: the object is scaled to it, so the unit cube mesh and the unit collider both
    # take that size.
    comps = [comp("BoxCollider", isTrigger=True, size=[1, 1, 1]) if trigger else comp("BoxCollider", size=[1, 1, 1]),
             comp("Renderer", materials=[color])]
    return obj(name, active=active, tag=tag, pos=pos, scale=list(size), comps=comps + (extra or []), children=children)


def marker(name, pos, color, size=(6, 0.2, 6), active=True, extra=None, children=None):
    # A trigger volume 4 m tall with a flat painted marker on the road. The object is scaled to the
    # paint, so the collider's height is given in the paint's units.
    return obj(name, active=active, pos=pos, scale=list(size),
               comps=[comp("BoxCollider", isTrigger=True, size=[1, 4 / size[1], 1]),
                      comp("Renderer", mesh="cube", materials=[color])] + (extra or []),
               children=children)


def unscaled(parent_size, pos, scale):
    # Position and scale of a child, given in metres, under a parent scaled to `parent_size`.
    return ([p / s for p, s in zip(pos, parent_size)], [c / s for c, s in zip(scale, parent_size)])


def button(name, label, bindings, anchor, offset, size=(320, 90), extra=None):
    return obj(name, comps=[rect(anchor, offset, size), comp("Image", color={"r": 0.15, "g": 0.45, "b": 0.85, "a": 1}),
                            comp("Button", onClick=bindings)] + (extra or []),
               children=[obj("Label", comps=[rect((0.5, 0.5), (0, 0), size), comp("Text", text=label, fontSize=34,
                                                                                  color={"r": 1, "g": 1, "b": 1, "a": 1})])])


def call(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = str(argument)
    return b


def label(name, text, anchor, offset, size=(400, 60), font=36, extra=None, active=True):
    return obj(name, active=active, comps=[rect(anchor, offset, size), comp("Text", text=text, fontSize=font,
                                                                            color={"r": 1, "g": 1, "b": 1, "a": 1})] + (extra or []))


def loading(name, scene):
    return obj(name, active=False, comps=[comp("RectPlacement", anchorMin=[0, 0, 0], anchorMax=[1, 1, 0], size=[0, 0, 0]),
                                          comp("Image", color={"r": 0.05, "g": 0.05, "b": 0.08, "a": 1}),
                                          comp("loading_with_scene", scene_number=scene, fillcounter=f"Canvas/{name}/percent",
                                               slider_=f"Canvas/{name}/bar", load_scene=True)],
               children=[label("Title", "Loading...", (0.5, 0.5), (0, 80)),
                         obj("bar", comps=[rect((0.5, 0.5), (0, 0), (800, 30)),
                                           comp("Image", fillAmount=0, color={"r": 0.2, "g": 0.8, "b": 0.3, "a": 1})]),
                         label("percent", "0%", (0.5, 0.5), (0, -60))])


def vehicle(name, truck):
    riders = [obj(f"R{i + 1}", active=False, pos=[0, 1.2, 3 - 0.4 * i]) for i in range(LEVELS)]
    length = 12 if truck else 11
    body = [comp("RigidBody", mass=12000 if truck else 9000, angularDrag=0.1),
            comp("BoxCollider", size=[2.5, 2.8 if truck else 2.6, length], center=[0, 1.6, 0]),
            # Wheels, drivetrain and mass come from the fleet model (packages/vehicle/presets.cpp).
            comp("CarController", model=MODELS[name]),
            comp("AudioSource", clip="crash", playOnAwake=False), comp("CrashRumble"),
            comp("collision_manager", rccCanvas="Canvas/Driving controls", looseSound=f"Vehicles/{name}",
                 pickedObjects=[f"Vehicles/{name}/Riders/R{i + 1}" for i in range(LEVELS)]),
            comp("Camera_Manager", player_Cameras=["Camera rig", f"Vehicles/{name}/Inside Camera"])]
    glass = ["glass"] * (3 if name == "bus1" else 2)
    paint = "truck body" if truck else f"{name} body"
    # The body's box stands on the wheels, with a band of windows all round (a little bigger than
    # the body, so it shows); a truck is a cab in front of a round tank.
    if truck:
        shell = [obj("Body", pos=[0, 1.5, length / 2 - 1.4], scale=[2.5, 2.4, 2.6],
                     comps=[comp("Renderer", mesh="cube", materials=[paint])]),
                 obj("Tank", pos=[0, 1.9, -1.2], rot=[90, 0, 0], scale=[2.4, (length - 3.2) / 2, 2.4],
                     comps=[comp("Renderer", mesh="cylinder", materials=[paint])]),
                 obj("Glass", tag="Glass", pos=[0, 2.1, length / 2 - 1.3], scale=[2.56, 0.9, 2.66],
                     comps=[comp("Renderer", mesh="cube", materials=glass)])]
    else:
        shell = [obj("Body", pos=[0, 1.55, 0], scale=[2.5, 2.5, length],
                     comps=[comp("Renderer", mesh="cube", materials=[paint])]),
                 obj("Glass", tag="Glass", pos=[0, 2.15, 0], scale=[2.56, 0.9, length + 0.06],
                     comps=[comp("Renderer", mesh="cube", materials=glass)])]
    hubs = [(side * 1.2, z) for z in ([4.2, -3.6] if truck else [3.8, -3.4]) for side in (-1, 1)]
    wheels = [obj(f"Wheel {i + 1}", pos=[x, 0.5, z], rot=[0, 0, 90], scale=[1.0, 0.2, 1.0],
                  comps=[comp("Renderer", mesh="cylinder", materials=["tyre"])]) for i, (x, z) in enumerate(hubs)]
    return obj(name, active=False, tag="Player", comps=body, children=shell + [
        obj("Inside Camera", pos=[0, 2.4, length / 2 - 1.5], comps=[comp("Camera", enabled=False)]),
        obj("Riders", children=riders)] + wheels)


def passenger_level(k):
    stop_z = 45 + 8 * k
    end_z = stop_z + 50 + 6 * k
    side = -1 if k % 2 else 1
    base = f"Levels/L{k + 1}"
    sign_pos, sign_scale = unscaled((6, 0.2, 6), [4 * side, 1.5, 0], [0.3, 1.5, 0.3])
    return obj(f"L{k + 1}", active=False, children=[
        marker("Stop", [0, 0.1, stop_z], "stop marker",
               extra=[comp("pick_drop_point", StandPasengers=f"{base}/Waiting", currentpoint=f"{base}/Stop",
                           nextpoint=f"{base}/End Point", drop_=True)],
               children=[obj("Sign", pos=sign_pos, scale=sign_scale,
                             comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])]),
        obj("Waiting", active=False, pos=[5 * side, 0.9, stop_z], scale=[0.6, 1.8, 0.6],
            comps=[comp("Renderer", mesh="capsule", materials=["passenger"])]),
        marker("End Point", [0, 0.1, end_z], "end marker", active=False,
               extra=[comp("end_point", pasngerdrop=f"{base}/Dropped")]),
        obj("Dropped", active=False, pos=[5 * side, 0.9, end_z], scale=[0.6, 1.8, 0.6],
            comps=[comp("Renderer", mesh="capsule", materials=["passenger"])]),
        box("Bay", [-14 * side, 0.5, stop_z - 20], [6, 3, 12], "bay marker", tag="stand", trigger=True),
        box("Hurdle", [9 * side, 0.75, (stop_z + end_z) / 2], [2, 1.5, 2], "hurdle", tag="Hurdle"),
    ])


def tanker_level(k):
    end_z = 70 + 10 * k
    base = f"OilLevels/O{k + 1}"
    route = [
        marker("End Point", [0, 0.1, end_z], "end marker",
               extra=[comp("end_point", pasngerdrop=f"{base}/Delivered")]),
        obj("Delivered", active=False),
        box("Water", [18, 0.5, end_z / 2], [10, 2, 20], "water", tag="isfailed", trigger=True),
    ]
    # The level start hides the driving interface in the tanker mode; level 1's depot opening
    # gives it back, every later level a short look down the route from above.
    return obj(f"O{k + 1}", active=False, children=route + ([tanker_opening(k, base, end_z)] if k else []))


def tanker_opening(k, base, end_z):
    # A camera that flies from behind the truck up over the road, the end point in view, drawn over
    # the driving camera (a higher depth) for four seconds.
    return obj("Opening", comps=[comp("level9CutSceneFirst", dummyCam=f"{base}/Opening/Shot",
                                      gameplayCanvas="Canvas/Gameplay canvas", mainCanvas="Canvas/Driving controls",
                                      level9=base, level9CutScene=f"{base}/Opening")],
               children=[obj("Shot", pos=[6, 6, -18], comps=[comp("Camera", depth=1),
                                                               comp("flyOver", to=[0, 34, end_z * 0.35],
                                                                    lookAt_=f"{base}/End Point", duration=4)]),
                         caption(f"Deliver the fuel {end_z} m down the road")])


def caption(text):
    # A line of text over an opening's shots, on a canvas of its own (the level's canvas is hidden).
    return obj("Titles", comps=[comp("Canvas")], children=[label("Caption", text, (0.5, 0.2), (0, 0), (1200, 70), 44)])


def road():
    parts = [obj("Asphalt", pos=[0, 0.01, 200], scale=[10, 0.02, 440], comps=[comp("Renderer", mesh="cube", materials=["asphalt"])])]
    for i in range(0, 440, 12):
        parts.append(obj(f"Stripe {i // 12}", pos=[0, 0.03, i], scale=[0.25, 0.02, 5],
                         comps=[comp("Renderer", mesh="cube", materials=["stripe"])]))
    for i in range(0, 400, 40):
        for side in (-1, 1):
            parts.append(obj(f"Building {i // 40}{'L' if side < 0 else 'R'}", pos=[side * (22 + (i % 3) * 4), 6 + (i % 5) * 2, i],
                             scale=[10, 12 + (i % 5) * 4, 14], comps=[comp("BoxCollider", size=[1, 1, 1]),
                                                                      comp("Renderer", mesh="cube", materials=["building"])]))
    return obj("City", children=parts)


def canvas():
    rewards = [100 + 20 * k for k in range(LEVELS)]
    bonus = [50 + 10 * k for k in range(LEVELS)]
    top = (0.5, 1.0)
    return obj("Canvas", comps=[comp("Canvas", screenMatchMode="Expand", minimumWidth=1100)], children=[
        label("Level text", "", (0.0, 1.0), (140, -50), (200, 60)),
        label("Coins", "", (1.0, 1.0), (-160, -50), (260, 60), extra=[comp("coinsHandler", coinText="Canvas/Coins")]),
        obj("Parking", active=False, comps=[rect((0.5, 0.85), (0, 0), (400, 24)),
                                            comp("Image", fillAmount=0, color={"r": 1, "g": 0.8, "b": 0.1, "a": 1})]),
        label("Thumbs up", "Parked!", (0.5, 0.75), (0, 0), active=False),
        label("Heart", "Thank you!", (0.5, 0.7), (0, 0), active=False),
        obj("Confetti", active=False),
        # The countdown belongs to the gameplay overlay: while an opening hides the overlay the
        # timer is inactive and holds.
        obj("Gameplay canvas", children=[
            label("Timer", "", top, (0, -50), (240, 60), 44,
                  extra=[comp("TimeController", timeTM="Canvas/Gameplay canvas/Timer",
                              timeToCompleteLevel=[120.0 + 5 * k for k in range(LEVELS)])]),
            button("Pause", "Pause", [call("Canvas/Gameplay canvas/Pause", "pauseHandler", "pause_game")],
                   (1.0, 1.0), (-160, -130), (200, 70),
                   extra=[comp("pauseHandler", pause_panel="Canvas/Pause panel", hideOnPause=["Canvas/Driving controls"])]),
            button("Switch Camera", "Camera", [call("Canvas/Gameplay canvas/Switch Camera", "SwithCamras", "switch_Camera")],
                   (1.0, 1.0), (-160, -220), (200, 70), extra=[comp("SwithCamras")]),
        ]),
        driving_controls(),
        obj("Success panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 640)),
                                                  comp("Image", color={"r": 0.1, "g": 0.3, "b": 0.1, "a": 0.9}),
                                                  comp("ShowAds", banner=True, banner_pos="Bottom", interstitial=True)], children=[
            label("Title", "Level complete!", (0.5, 0.5), (0, 240), (700, 80), 54),
            label("Earning", "", (0.5, 0.5), (0, 140)),
            label("Time bonus", "", (0.5, 0.5), (0, 80)),
            label("Total", "", (0.5, 0.5), (0, 20),
                  extra=[comp("completeReward", earning="Canvas/Success panel/Earning", time="Canvas/Success panel/Time bonus",
                              totalCoins="Canvas/Success panel/Total", earninga=rewards, timea=bonus)]),
            button("Next", "Next", [call("Game", "GameManager", "next_level")], (0.5, 0.5), (0, -100)),
            button("Restart", "Restart", [call("Game", "GameManager", "restart_level")], (0.5, 0.5), (-340, -220)),
            button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (340, -220)),
        ]),
        obj("Fail panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 500)),
                                               comp("Image", color={"r": 0.35, "g": 0.08, "b": 0.08, "a": 0.9}),
                                               comp("ShowAds", banner=True, banner_pos="Bottom", interstitial=True)], children=[
            label("Title", "Level failed", (0.5, 0.5), (0, 160), (700, 80), 54),
            button("Restart", "Restart", [call("Game", "GameManager", "restart_level")], (0.5, 0.5), (-200, -80)),
            button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (200, -80)),
        ]),
        obj("Pause panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 500)),
                                                comp("Image", color={"r": 0.1, "g": 0.1, "b": 0.2, "a": 0.9})],
            children=[
                label("Title", "Paused", (0.5, 0.5), (0, 160), (700, 80), 54),
                button("Resume", "Resume", [call("Game", "GameManager", "resume_"),
                                            call("Canvas/Gameplay canvas/Pause", "pauseHandler", "resume_game")],
                       (0.5, 0.5), (-200, -80)),
                button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (200, -80)),
            ]),
        loading("Restart loading", LEVEL_INDEX),
        loading("Home loading", MENU_INDEX),
        loading("Next loading", LEVEL_INDEX),
    ])


def driving_controls():
    # What drives the bus on screen, by the control type and scheme the settings chose: the key
    # hints for the keyboard; a steering wheel (bottom left) with an accelerator and a brake pedal
    # (bottom right); or four buttons. The keyboard and a gamepad drive with every scheme.
    base = "Canvas/Driving controls"
    white = {"r": 1, "g": 1, "b": 1, "a": 1}

    def held(name, text, role, anchor, offset, size, color, font=34):
        return obj(name, comps=[rect(anchor, offset, size), comp("Image", color=color), comp("TouchPedal", role=role)],
                   children=[obj("Label", comps=[rect((0.5, 0.5), (0, 0), size), comp("Text", text=text, fontSize=font, color=white)])])

    green = {"r": 0.18, "g": 0.62, "b": 0.3, "a": 0.85}
    red = {"r": 0.78, "g": 0.22, "b": 0.2, "a": 0.85}
    grey = {"r": 0.15, "g": 0.17, "b": 0.22, "a": 0.7}
    wheel = obj("Steering wheel", comps=[rect((0.0, 0.0), (250, 250), (380, 380)), comp("Image", sprite="ring", color={"r": 0.12, "g": 0.13, "b": 0.16, "a": 0.85}),
                                         comp("SteeringWheel", knob=f"{base}/Wheel and pedals/Steering wheel/Knob")],
                children=[obj("Hub", comps=[rect((0.5, 0.5), (0, 0), (130, 130)), comp("Image", sprite="circle", color={"r": 0.3, "g": 0.32, "b": 0.38, "a": 0.85})]),
                          obj("Knob", comps=[rect((0.5, 0.5), (0, 137), (64, 64)), comp("Image", sprite="circle", color={"r": 1, "g": 0.8, "b": 0.15, "a": 1})])])
    pedals = obj("Wheel and pedals", active=False, children=[
        wheel,
        held("Accelerator", "GAS", "Accelerate", (1.0, 0.0), (-140, 190), (160, 280), green),
        held("Brake", "BRAKE", "BrakeReverse", (1.0, 0.0), (-340, 150), (190, 200), red, 30),
    ])
    buttons = obj("Buttons", active=False, children=[
        held("Left", "<", "SteerLeft", (0.0, 0.0), (140, 140), (200, 200), grey, 72),
        held("Right", ">", "SteerRight", (0.0, 0.0), (370, 140), (200, 200), grey, 72),
        held("Gas", "GAS", "Accelerate", (1.0, 0.0), (-140, 160), (200, 240), green),
        held("Brake", "BRAKE", "BrakeReverse", (1.0, 0.0), (-370, 140), (200, 200), red, 30),
    ])
    keys = obj("Keys", children=[label("Hint", "W/S drive   A/D steer   Space brake   F1 controls", (0.5, 0.0), (0, 40), (1000, 50), 28)])
    return obj("Driving controls", comps=[comp("VehicleSettings"),
                                          comp("ControlScheme", keyboardControls=f"{base}/Keys", steeringWheelControls=f"{base}/Wheel and pedals",
                                               buttonControls=f"{base}/Buttons")],
               children=[keys, pedals, buttons])


def opening():
    # The tankers' first level opens with four camera shots of the depot, then hands over.
    shots = [obj(f"Shot {i + 1}", active=(i == 0), pos=[12 - 8 * i, 6 + i, -20 + 10 * i], rot=[15, -30 + 20 * i, 0],
                 comps=[comp("Camera", depth=1)]) for i in range(4)]
    return obj("Opening cut-scene", active=False,
               comps=[comp("firstCutSceneManager", firstStepObjects=["Opening cut-scene/Shot 1"],
                           secondStepObjects=["Opening cut-scene/Shot 2"], thirdStepObjects=["Opening cut-scene/Shot 3"],
                           forthStepObjects=["Opening cut-scene/Shot 4"])],
               children=shots + [caption("The depot")])


# Cargo mode (mode 2) and free mode (mode 4) have routes of their own, five each, on the same road.
# A cargo level is a run to a trailer waiting at its coupling point: touching it couples the
# trailer and completes the level. A free drive has no countdown and ends at its end point.
CARGO_LEVELS = 5
CARGO_TRAILERS = [(-2.5, 60), (2.5, 85), (-2.5, 115), (2.5, 150), (0, 190)]  # (x, z) of each trailer
FREE_DRIVES = 5
FREE_ENDS = [(0, 90), (-2.5, 150), (2.5, 210), (-2.5, 280), (0, 360)]        # (x, z) of each end point


def cargo_level(k):
    x, z = CARGO_TRAILERS[k]
    # The waiting trailer is the coupling point itself; the coupling hides its paint.
    trailer = box("Trailer", [x, 1.6, z], [2.6, 3.2, 10], "trailer", tag="connecter", trigger=True)
    cones = [box(f"Cone {i + 1}", [x + side * 4.5, 0.4, z - 14 - 9 * i], [0.6, 0.8, 0.6], "hurdle")
             for i, side in enumerate((-1, 1, -1)[:1 + k % 3])]
    return obj(f"C{k + 1}", active=False, children=[trailer] + cones)


def free_drive(k):
    x, z = FREE_ENDS[k]
    base = f"FreeDrives/F{k + 1}"
    flag_pos, flag_scale = unscaled((6, 0.2, 6), [4, 2, 0], [0.3, 4, 0.3])
    return obj(f"F{k + 1}", active=False, children=[
        marker("End Point", [x, 0.1, z], "end marker", extra=[comp("end_point", pasngerdrop=f"{base}/Arrived")],
               children=[obj("Flag", pos=flag_pos, scale=flag_scale, comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])]),
        obj("Arrived", active=False),
    ])


def cargo_rig():
    # What the truck becomes once coupled: cab and trailer in one, held still by the coupling until
    # the level completes. Its origin is 2 m above the truck's (the coupling lifts it so).
    return obj("Cargo rig", active=False, tag="Player", comps=[comp("RigidBody", mass=20000, isKinematic=True),
                                                               comp("BoxCollider", size=[2.6, 3.2, 17], center=[0, -0.4, -3])], children=[
        obj("Cab", pos=[0, -0.5, 2.8], scale=[2.5, 2.4, 2.6], comps=[comp("Renderer", mesh="cube", materials=["truck body"])]),
        obj("Glass", pos=[0, 0.1, 2.9], scale=[2.56, 0.9, 2.66], comps=[comp("Renderer", mesh="cube", materials=["glass"])]),
        obj("Trailer", pos=[0, -0.4, -4], scale=[2.6, 3.2, 10], comps=[comp("Renderer", mesh="cube", materials=["trailer"])]),
    ] + [obj(f"Wheel {i + 1}", pos=[sx * 1.2, -1.5, wz], rot=[0, 0, 90], scale=[1.0, 0.2, 1.0],
             comps=[comp("Renderer", mesh="cylinder", materials=["tyre"])])
         for i, (sx, wz) in enumerate((sx, wz) for wz in (3.8, -1, -6.5) for sx in (-1, 1))])


def add_cargo_and_free(scene):
    # Adds the cargo levels, the free drives, their start points and the coupled rig to the scene
    # that main() built, and wires them into the level controller and the trucks.
    objects = {o["name"]: o for o in scene["objects"]}
    objects["Starts"]["children"] += [obj(f"CS{k + 1}", pos=[0, 0.6, 0]) for k in range(CARGO_LEVELS)] + \
                                     [obj(f"FS{k + 1}", pos=[0, 0.6, 0]) for k in range(FREE_DRIVES)]
    at = scene["objects"].index(objects["Starts"])
    scene["objects"][at:at] = [obj("CargoLevels", children=[cargo_level(k) for k in range(CARGO_LEVELS)]),
                               obj("FreeDrives", children=[free_drive(k) for k in range(FREE_DRIVES)])]
    gm = next(c for c in objects["Game"]["components"] if c["type"] == "GameManager")
    gm["fields"].update(levelsCargo=[f"CargoLevels/C{k + 1}" for k in range(CARGO_LEVELS)],
                        position_Taxi_Cargo=[f"Starts/CS{k + 1}" for k in range(CARGO_LEVELS)],
                        levelsFree=[f"FreeDrives/F{k + 1}" for k in range(FREE_DRIVES)],
                        position_Taxi_Free=[f"Starts/FS{k + 1}" for k in range(FREE_DRIVES)])
    vehicles = objects["Vehicles"]["children"]
    for truck in (v for v in vehicles if v["name"] in TRUCKS):
        cm = next(c for c in truck["components"] if c["type"] == "collision_manager")
        cm["fields"].update(trailer="Vehicles/Cargo rig", onlyTruck=f"Vehicles/{truck['name']}")
    vehicles.append(cargo_rig())
    scene["description"] += "; five cargo levels and five free drives"


def boarders_at(k):
    # How many people board at level k's stop (and get off at its end point).
    return 2 + k % 4


def add_stop_people(scene):
    # The people the player sees at the passenger levels' stops: a StopCrowd on each stop (they
    # walk to the door and get in) and on each end point (they step out and walk away). The stops'
    # own components and timing stay as they are; the crowd stands in for the waiting capsules.
    levels = next(o for o in scene["objects"] if o["name"] == "Levels")
    for k, level in enumerate(levels["children"]):
        parts = {o["name"]: o for o in level["children"]}
        base = f"Levels/{level['name']}"
        parts["Stop"]["components"].append(comp("StopCrowd", boarders=boarders_at(k), standAt=f"{base}/Waiting"))
        parts["End Point"]["components"].append(comp("StopCrowd", boarders=boarders_at(k), alighting=True,
                                                     standAt=f"{base}/Dropped", delay=1.0))


def main():
    starts = [obj(f"S{k + 1}", pos=[0, 0.6, 0]) for k in range(LEVELS)]
    oil_starts = [obj(f"OS{k + 1}", pos=[0, 0.6, 0]) for k in range(LEVELS)]
    gm = comp("GameManager",
              ParkingImage="Canvas/Parking", rcc_cam="Camera rig", thumbsup_="Canvas/Thumbs up", heart_="Canvas/Heart",
              success_panel="Canvas/Success panel", fail_panel="Canvas/Fail panel",
              restart_loading="Canvas/Restart loading", home_loading="Canvas/Home loading",
              rcc_canvas_="Canvas/Driving controls", pause_panel="Canvas/Pause panel", next_loading="Canvas/Next loading",
              levels=[f"Levels/L{k + 1}" for k in range(LEVELS)], levelsOil=[f"OilLevels/O{k + 1}" for k in range(LEVELS)],
              confetti_part="Canvas/Confetti", My_Taxi=[f"Vehicles/{b}" for b in BUSES],
              My_Taxi_Oil=[f"Vehicles/{t}" for t in TRUCKS], truck_Single="Vehicles/Depot truck",
              position_Taxi=[f"Starts/S{k + 1}" for k in range(LEVELS)],
              position_Taxi_Oil=[f"Starts/OS{k + 1}" for k in range(LEVELS)],
              levelText="Canvas/Level text", timer="Canvas/Gameplay canvas/Timer", gameplayCanvas="Canvas/Gameplay canvas",
              rccCanvas="Canvas/Driving controls", firstLevelCut="Opening cut-scene")
    depot = vehicle("Depot truck", True)
    depot["components"] = [c if c["type"] != "collision_manager" else
                           comp("collision_manager", rccCanvas="Canvas/Driving controls", looseSound="Vehicles/Depot truck",
                                pickedObjects=[f"Vehicles/Depot truck/Riders/R{i + 1}" for i in range(LEVELS)])
                           for c in depot["components"]]
    depot["components"] = [c if c["type"] != "Camera_Manager" else
                           comp("Camera_Manager", player_Cameras=["Camera rig", "Vehicles/Depot truck/Inside Camera"])
                           for c in depot["components"]]
    scene = {
        "description": "the level scene: fifteen passenger routes and fifteen tanker routes; written by scenes/tools/make_level_scene.py",
        "objects": [
            obj("Game", comps=[gm]),
            # Preloads an interstitial for the level's end panels.
            obj("Ads", comps=[comp("Load_ads", ad_load_first=True)]),
            # An 800 m square: the object's scale sizes both the box and its mesh.
            obj("Ground", tag="Ground", pos=[0, -0.5, 150], scale=[800, 1, 800],
                comps=[comp("BoxCollider", size=[1, 1, 1]), comp("Renderer", mesh="cube", materials=["grass"])]),
            road(),
            obj("Sun", rot=[50, -30, 0]),
            obj("Levels", children=[passenger_level(k) for k in range(LEVELS)]),
            obj("OilLevels", children=[tanker_level(k) for k in range(LEVELS)]),
            obj("Starts", children=starts + oil_starts),
            obj("Vehicles", children=[vehicle(b, False) for b in BUSES] + [vehicle(t, True) for t in TRUCKS] + [depot]),
            # The driving camera is the scene's main camera: slot 0 of every vehicle's camera cycle.
            obj("Camera rig", tag="MainCamera", pos=[0, 5, -12], comps=[comp("FollowCamera", target="Vehicles/bus1", distance=15, height=6,
                                                                                lookHeight=1.5),
                                                      comp("rotate_", enabled=False, factor_=30), comp("Camera")]),
            opening(),
            canvas(),
        ],
    }
    add_cargo_and_free(scene)
    add_stop_people(scene)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level.json")
    with open(out, "w") as f:
        f.write("// Generated by scenes/tools/make_level_scene.py: edit the script's tables and run it again.\n")
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
