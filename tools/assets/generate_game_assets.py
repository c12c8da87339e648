#!/usr/bin/env python3
"""Writes the game's scenes, templates and configuration assets under assets/.

The files are committed; run this again after changing the layout or the tuning here.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def rt(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui(name, transform, components=(), children=(), **extra):
    o = {"name": name, "transform": transform, "components": list(components), "children": list(children)}
    o.update(extra)
    return o


def text(name, value, transform, size=64, colour="#FFFFFF", align="MiddleCenter"):
    return ui(name, transform, [{"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": align}])


def button(name, label, transform, target, method, colour="#2E86DE"):
    return ui(name, transform,
              [{"type": "Image", "color": colour, "raycastTarget": True},
               {"type": "Button", "onClick": [{"target": {"ref": target}, "method": method}]}],
              [text("Label", label, rt(), 56)])


LEVELS = 6
LEVEL_COLOURS = ["#C8873A", "#5DADE2", "#58D68D", "#F4D03F", "#AF7AC5", "#EC7063"]

# ---- sprites: plain tinted squares and the coin values ----
write("Resources/Sprites/Square.json", {"type": "Sprite", "texture": "", "rect": [0, 0, 100, 100], "pixelsPerUnit": 100})
for i, n in enumerate(["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINTY", "HUNDRED"]):
    write(f"Resources/Sprites/Coin-{n}.json", {"type": "Sprite", "texture": "", "rect": [0, 0, 30 + 3 * i, 30 + 3 * i], "pixelsPerUnit": 100})

# ---- materials ----
write("Resources/Materials/Wheel.json", {"type": "Material", "shader": "Millrace/Diffuse", "colors": {"_Color": [1, 1, 1, 1]}})

# ---- animations ----
def scale_clip(frm, to, length, loop=False, extra=None):
    curves = []
    for axis in "xyz":
        curves.append({"path": "", "property": f"localScale.{axis}",
                       "curve": {"keys": [{"time": 0, "value": frm}, {"time": length, "value": to}]}})
    if extra:
        curves += extra
    return {"length": length, "loop": loop, "curves": curves}


write("Resources/Animations/Mill.json", {
    "type": "AnimatorController",
    "clips": {"mill_spawn": scale_clip(0.2, 1.0, 0.35), "mill_merge": scale_clip(1.4, 1.0, 0.3)},
    "layers": [{"name": "Base Layer", "defaultState": "New State", "states": [
        {"name": "New State"}, {"name": "mill_spawn", "clip": "mill_spawn"}, {"name": "mill_merge", "clip": "mill_merge"}]}]})
write("Resources/Animations/Coin.json", {
    "type": "AnimatorController",
    "clips": {"Coin_Fly": {"length": 0.7, "curves": [
        {"path": "", "property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 0.2}, {"time": 0.7, "value": 1.4}]}},
        {"path": "", "property": "color.a", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.7, "value": 0}]}}]}},
    "layers": [{"name": "Base Layer", "defaultState": "New State", "states": [
        {"name": "New State"}, {"name": "Coin_Fly", "clip": "Coin_Fly"}]}]})
write("Resources/Animations/Balloon.json", {
    "type": "AnimatorController",
    "clips": {"Baloon_fill": scale_clip(0.6, 1.15, 1.0),
              "baloon_break": scale_clip(1.15, 0.0, 0.25, extra=[{"path": "", "property": "color.a",
                                                                    "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0}]}}])},
    "layers": [{"name": "Base Layer", "defaultState": "Empty", "states": [
        {"name": "Empty"}, {"name": "Baloon_fill", "clip": "Baloon_fill"}, {"name": "baloon_break", "clip": "baloon_break"}]}]})

# ---- wheels: one template and one definition per level ----
for level in range(LEVELS):
    blades = 6 + (level // 2)
    radius = 0.75 + 0.05 * level
    hub = 0.22 + 0.02 * level
    blade_len = radius - hub
    children = []
    probes = []
    for k in range(blades):
        a = 2 * math.pi * k / blades
        tip = [round(math.cos(a) * radius, 4), round(math.sin(a) * radius, 4), 0]
        deg = round(math.degrees(a), 3)
        children.append({"name": f"Blade{k}", "layer": "Collider", "transform": {"position": tip, "rotation": [0, 0, deg]},
                         "components": [{"type": "BoxCollider", "size": [0.12, 0.32, 0.3]}, {"type": "HitCollider"}]})
        probe_pos = [round(math.cos(a) * (radius + 0.05), 4), round(math.sin(a) * (radius + 0.05), 4), 0]
        children.append({"name": f"Probe{k}", "id": f"probe{k}", "transform": {"position": probe_pos, "rotation": [0, 0, deg - 90]},
                         "components": [{"type": "HitPoint"}]})
        probes.append({"ref": f"probe{k}"})
    children.append({"name": "Outline", "id": "outline", "transform": {"position": [0, 0, 0.3], "scale": [radius * 2.4, radius * 2.4, 1]},
                     "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Square", "color": [1, 0.95, 0.4, 0.45], "sortingOrder": -1}]})
    children.append({"name": "CoinFx", "id": "coin", "transform": {"position": [0, 0, -0.4]},
                     "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Square", "color": "#F7DC6F", "sortingOrder": 5},
                                    {"type": "Animator", "runtimeAnimatorController": "Animations/Coin"},
                                    {"type": "AnimatorHelper", "m_animStates": [{"animationName": "Coin_Fly"}]}],
                     "children": [{"name": "Value", "id": "value", "transform": {"position": [0, 0, -0.01]},
                                   "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Coin-TEN", "color": "#7E5109", "sortingOrder": 6}]}]})
    write(f"Resources/Prefabs/Wheels/Wheel-L{level}.json", {"type": "Prefab", "root": {
        "name": f"Wheel-L{level}", "id": "wheel", "layer": "Mills",
        "components": [
            {"type": "Rigidbody", "useGravity": False, "angularDrag": 0.35, "maxAngularVelocity": 8 + level, "canSleep": False,
             "constraints": 62},
            {"type": "BoxCollider", "size": [radius * 1.6, radius * 1.6, 0.3]},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "sharedMaterials": ["Materials/Wheel"]},
            {"type": "WheelModel", "bladeCount": blades, "hubRadius": hub, "bladeLength": blade_len, "color": LEVEL_COLOURS[level]},
            {"type": "Animator", "runtimeAnimatorController": "Animations/Mill"},
            {"type": "AnimatorHelper", "id": "anim", "m_animStates": [{"animationName": "mill_spawn"}, {"animationName": "mill_merge"}]},
            {"type": "Mills", "m_anim": {"ref": "anim"}, "m_hitPoint": probes, "m_coinFx": {"ref": "coin"},
             "m_coinValue": {"ref": "value"}, "m_animCoin": {"ref": "coin"}, "m_outline": {"ref": "outline"}}],
        "children": children}})
    write(f"Resources/Mills/MillsData-L{level}.json", {
        "type": "MillsData", "mills": f"Prefabs/Wheels/Wheel-L{level}", "money": 4 * 2 ** level,
        "moventEnum": "CLOCKWISE" if level % 2 == 0 else "ANTICLOCKWISE", "acceleration": 0.9 + 0.15 * level,
        "maxAngulaarSpeed": 4.0 + 0.6 * level, "counting": ["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY"][level]})
write("Resources/Mills/WaterMillData.json", {"type": "WaterMillData", "mills": [f"Mills/MillsData-L{l}" for l in range(LEVELS)]})

write("Resources/Prefabs/Wedge.json", {"type": "Prefab", "root": {
    "name": "Wedge", "transform": {"rotation": [0, 0, 45], "scale": [0.9, 0.9, 1]},
    "components": [{"type": "BoxCollider", "size": [1, 1, 0.4]}, {"type": "MillsObjects", "m_obstacle": True},
                   {"type": "SpriteRenderer", "sprite": "Sprites/Square", "color": "#7F8C8D"}]}})
write("Resources/Prefabs/Balloon.json", {"type": "Prefab", "root": {
    "name": "Balloon", "transform": {"scale": [0.6, 0.6, 1]},
    "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Square", "color": "#E74C3C"},
                   {"type": "Animator", "runtimeAnimatorController": "Animations/Balloon"},
                   {"type": "Ballon", "m_increment": 4.0, "m_raySize": 0.7}]}})

# ---- configuration ----
write("Resources/ConfigParams.json", {
    "type": "ConfigParams", "millsLevel": [0, 0, 0, 1], "pillerIndex": [4, 1, 7], "wedgesIndex": [6],
    "boardlayer": ["Mills", "Default"], "forceOnPoint": 1, "hitDistance": 0.35,
    "couting": [f"Sprites/Coin-{n}" for n in ["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINTY", "HUNDRED"]],
    "money": 30, "amptitude": 1, "frequency": 0.2, "timeInterval": 1, "shakeDelay": 0.4, "animationSpeedBallon": 1, "ballonMoney": 25})
write("Resources/Configs/StreamHolderData.json", {"type": "StreamHolderData", "stream": [
    {"fizeness": 42 + 12 * i, "BubbleSpeed": 2.85 + 0.25 * i} for i in range(8)]})
write("Resources/Levels/LevelList.json", {
    "type": "SimpleSceneListData", "startScene": {"m_name": ""}, "finalScene": {"m_name": ""},
    "levels": [{"scene": {"m_name": f"Stage{i}"}} for i in (1, 2, 3)]})

# ---- screens ----
def screen(name, component, children):
    return {"type": "Prefab", "root": ui(name, rt(), [{"type": component}], children, id="screen")}


write("Resources/Prefabs/Screens/Screen-StartScreen.json", screen("Screen-StartScreen", "StartScreen", [
    text("Title", "Millrace", rt((0, 0.7), (1, 0.85)), 120, "#FDFEFE"),
    text("Hint", "Buy wheels, drag equal wheels together to merge them", rt((0.1, 0.6), (0.9, 0.68)), 40, "#D6EAF8"),
    button("StartButton", "PLAY", rt((0.5, 0.2), (0.5, 0.2), (520, 170)), "screen", "StartGame", "#27AE60")]))
def upgrade_button(kind, x):
    return {"prefab": "Prefabs/UI/UpgradeButton", "name": f"UpgradeButton-{kind}",
            "overrides": {"UpgradeButton": {"m_upgradeType": kind}},
            "transform": {"anchorMin": [x, 0], "anchorMax": [x, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 60]}}


write("Resources/Prefabs/Screens/Screen-GameScreen.json", screen("Screen-GameScreen", "GameScreen", [
    {"prefab": "Prefabs/UI/CoinWidget", "name": "CoinCounter",
     "transform": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -60]}},
    ui("SettingsButton", rt((1, 1), (1, 1), (130, 130), (-90, -120)),
       [{"type": "Image", "color": "#566573", "raycastTarget": True}, {"type": "SettingsButton", "id": "settings"},
        {"type": "Button", "onClick": [{"target": {"ref": "settings"}, "method": "OnPress"}]}],
       [text("Label", "II", rt(), 56)]),
    # The group spans the screen, so the buttons keep their screen anchors; it runs their shake wave.
    ui("UpgradeButtons", rt(), [{"type": "UpgradeButtonGroup", "m_waveButtonDelay": 0.3, "m_waveDelay": 2.5}],
       [upgrade_button("wheel", 0.27), upgrade_button("flow", 0.73)])]))

reward_button = ui("CollectButton", rt((0.5, 0.3), (0.5, 0.3), (520, 170)),
                   [{"type": "Image", "color": "#F39C12", "raycastTarget": True},
                    {"type": "Button", "id": "collectButton", "onClick": [{"target": {"ref": "row"}, "method": "OnCollectPressed"}]}],
                   [ui("Label", rt(), [{"type": "Text", "id": "collectText", "text": "COLLECT", "fontSize": 56, "color": "#FFFFFF",
                                         "alignment": "MiddleCenter"}])], id="collectObject")
write("Resources/Prefabs/Screens/Screen-LevelComplete.json", {"type": "Prefab", "root": ui(
    "Screen-LevelComplete", rt(), [{"type": "LevelCompleteScreen", "m_videoEarningsButtons": {"ref": "row"}}],
    [ui("Backdrop", rt(), [{"type": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": True}]),
     text("Title", "Stage complete!", rt((0, 0.62), (1, 0.75)), 96),
     ui("RewardRow", rt(), [{"type": "VideoEarningsButtons", "id": "row",
                             "m_collectButton": {"m_text": {"ref": "collectText"}, "m_button": {"ref": "collectButton"},
                                                 "m_visual": {"ref": "collectObject"}}}], [reward_button])], id="screen")})
write("Resources/Prefabs/Screens/Screen-GameOver.json", screen("Screen-GameOver", "GameOverScreen", [
    text("Title", "Game over", rt((0, 0.6), (1, 0.75)), 100),
    button("RetryButton", "AGAIN", rt((0.5, 0.3), (0.5, 0.3), (480, 160)), "screen", "ResetGame")]))
write("Resources/Prefabs/Screens/Screen-LevelSelect.json", screen("Screen-LevelSelect", "LevelSelectScreen", [
    text("Title", "Levels", rt((0, 0.8), (1, 0.9)), 90)]))

# ---- scenes ----
def pillar_layout():
    spots = []
    for row, y in enumerate([2.6, 0.6, -1.4]):
        for col, x in enumerate([-1.9, 0.0, 1.9]):
            spots.append((x + (0.35 if row == 1 else 0.0), y))
    return spots


def stage(index, background, balloons):
    pillars = []
    for i, (x, y) in enumerate(pillar_layout()):
        pillars.append({"name": f"Pillar{i}", "id": f"pillar{i}", "transform": {"position": [x, y, 0.0], "scale": [0.35, 0.35, 1]},
                        "components": [{"type": "BoxCollider", "size": [3.2, 3.2, 0.3]}, {"type": "Pillar", "m_pillerId": i},
                                       {"type": "SpriteRenderer", "sprite": "Sprites/Square", "color": "#34495E", "sortingOrder": -2}]})
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0.4, -13]},
         "components": [{"type": "Camera", "fieldOfView": 38, "nearClipPlane": 0.3, "farClipPlane": 60, "backgroundColor": background},
                        {"type": "CameraBrain", "defaultBlendTime": 1}]},
        {"name": "VirtualCamera", "id": "vcam", "transform": {"position": [0, 0.4, -13]},
         "components": [{"type": "VirtualCamera", "m_Priority": 10},
                        {"type": "NoiseStage", "m_AmplitudeGain": 0, "m_FrequencyGain": 0.2,
                         "positionAmplitude": [0.15, 0.15, 0], "rotationAmplitude": [0, 0, 1.5], "frequency": 8}]},
        {"name": "CameraShake", "components": [{"type": "CameraShake", "m_cam": {"ref": "vcam"}}]},
        {"name": "Board", "components": [{"type": "GridManager", "m_allPillars": [{"ref": f"pillar{i}"} for i in range(len(pillars))]}],
         "children": pillars},
        {"name": "MillsManger", "components": [{"type": "MillsManger", "m_mills": "Mills/WaterMillData", "m_wedges": "Prefabs/Wedge"}]},
        {"name": "Stream", "id": "stream", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "Bubbles", "id": "bubbles", "population": 4096, "m_numSeedPoints": 256, "m_renderBoundsRange": 24,
                         "m_particleColor": [0.45, 0.75, 1.0, 1.0], "m_topOfLiquidRadius": 0.35, "m_spawnPoint": {"ref": "spawn"},
                         "m_maxBubbleSpeed": 2.6, "m_maxBubbleDuration": 2.6, "m_gravity": 6, "m_fizziness": 30,
                         "m_minBubbleSize": 0.05, "m_maxBubbleSize": 0.11},
                        {"type": "UpgradeStream", "m_data": "Configs/StreamHolderData", "m_bubbles": {"ref": "bubbles"},
                         "m_initialFuziness": 30, "m_initialBubbleSpeed": 2.6}],
         "children": [{"name": "SpawnPoint", "id": "spawn", "transform": {"position": [0, 4.6, 0], "rotation": [0, 0, 180]}}]},
        {"name": "Drag", "components": [{"type": "DragMills", "zOffset": 1.2}]},
    ]
    for i, (x, y) in enumerate(balloons):
        objects.append({"name": f"Balloon{i}", "prefab": "Prefabs/Balloon", "transform": {"position": [x, y, 0.2]}})
    write(f"scenes/Stage{index}.json", {"type": "Scene", "objects": objects})


stage(1, [0.11, 0.16, 0.24, 1], [(-0.4, -3.3), (0.4, -3.3)])
stage(2, [0.14, 0.12, 0.22, 1], [(0.0, -3.3)])
stage(3, [0.09, 0.18, 0.16, 1], [(-0.45, -3.3), (0.45, -3.3)])

managers = [
    ("Bank", [{"type": "LocalBank"}]),
    ("LevelOrderManager", [{"type": "LevelDataLocal", "m_simpleList": "Levels/LevelList", "m_loopedLevelBuffer": 3},
                           {"type": "LevelOrderManager", "m_order": "LEVELS"}]),
    ("SceneHandler", [{"type": "SceneHandler"}]),
    ("LevelManager", [{"type": "LevelManager"}]),
    ("UpgradeManager", [{"type": "UpgradeManager"}]),
    ("ColliderList", [{"type": "ColliderList"}]),
    ("ScreenManager", [{"type": "ScreenManager"}]),
    ("GameManager", [{"type": "GameManager", "m_canvas": {"ref": "hubCanvas"}, "m_flow": "Upgrades/Upgrade-Flow",
                      "m_wheel": "Upgrades/Upgrade-Wheel"}]),
]
write("scenes/Bootstrap.json", {"type": "Scene", "objects": [
    {"name": "Hub", "components": [
        {"type": "AudioInterface", "id": "audio", "m_audioSoundList": "Audio/AudioSoundList"},
        {"type": "Bootstrap", "m_audioInterface": {"ref": "audio"}, "m_sceneExecutionOrder": [{"ref": "ui"}, {"ref": "managers"}]}]},
    ui("Canvas", rt(), [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                                             "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
       [ui("HubCanvas", rt(), [{"type": "Canvas", "id": "hubCanvas"}, {"type": "TarquelCanvas", "m_canvas": {"ref": "hubCanvas"},
                                                                      "m_overrideCanvas": True}], id="hubCanvasObject")],
       id="ui", active=False),
    {"name": "Managers", "id": "managers", "active": False,
     "children": [{"name": n, "components": c} for n, c in managers]},
]})
write("scenes/build_index.json", ["scenes/Bootstrap", "scenes/Stage1", "scenes/Stage2", "scenes/Stage3"])
print("assets written")
