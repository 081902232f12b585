#!/usr/bin/env python3
"""Writes the game scene, assets/scenes/game.json: cameras and light, the SDK
facade, the game manager with the gameplay controller and its level list, the
frame-rate test, the input handler and the UI (canvas, UI manager, the five
panels, the settings popup). Edit this file and run it from the repository
root; the JSON is what the game loads.

    python3 tools/make_game_scene.py

LEVELS="level_20 level_01" overrides the level list (for trying one level).
"""
import json
import os

# The level cycle, as LevelData asset names under assets/levels/.
LEVEL_NAMES = os.environ.get('LEVELS', ' '.join([
    'level_01', 'level_02', 'level_20', 'level_30', 'level_03', 'level_21', 'level_31',
])).split()

# The can roll's panel (accuracy bar and hint) and the coin counter with its pool.
# Only a perfect score (1) rolls the can far enough to win, so the bar's green
# band is exactly the perfect area: width 0.125 all at full score (solidify 1),
# painted with crisp edges, and the hint's "in the green" is the truth.
CAN_ROLL_PANEL = json.loads(r'''{"name": "CanRollPanel", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}}, {"type": "CanvasGroup", "fields": {}}, {"type": "CanRollPanel", "fields": {"accuracyMechanicWidget": "Game/UI/GameplayPanel/CanRollPanel/AccuracyBar"}}], "children": [{"name": "Hint", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5], "sizeDelta": [1000, 100], "anchoredPosition": [0, 200]}}, {"type": "Text", "fields": {"text": "TAP when the pin is in the green!", "font": "DejaVuSans-Bold", "fontSize": 52, "color": "#3D3A63", "alignment": "MiddleCenter", "raycastTarget": false}}]}, {"name": "AccuracyBar", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5], "sizeDelta": [840, 90], "anchoredPosition": [0, 1560]}}, {"type": "AccuracyEdited", "fields": {"gradientColorImage": "Game/UI/GameplayPanel/CanRollPanel/AccuracyBar/Bar", "pinImage": "Game/UI/GameplayPanel/CanRollPanel/AccuracyBar/Bar/Pin", "correctAreaWidth": 0.125, "correctAreaSolidifyFactor": 1}}], "children": [{"name": "Bar", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [800, 56], "anchoredPosition": [0, 0]}}, {"type": "Quorvel.UI.Widgets.GradientColorImage", "fields": {"sprite": "sprite:sprites/ui/rounded_button", "type": "Sliced"}}], "children": [{"name": "Pin", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [22, 110], "anchoredPosition": [-244, 13]}}, {"type": "Image", "fields": {"color": "#3D3A63"}}]}]}]}]}''')
COIN_COUNTER = json.loads(r'''[{"name": "CoinPanel", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [300, 110], "anchoredPosition": [-190, -110]}}, {"type": "Image", "fields": {"sprite": "sprite:sprites/ui/rounded_button", "type": "Sliced", "color": "#FFFFFFCC"}}, {"type": "Animator"}], "children": [{"name": "Icon", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [80, 80], "anchoredPosition": [60, 0]}}, {"type": "Image", "fields": {"sprite": "sprite:sprites/ui/coin"}}]}, {"name": "CoinText", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [180, 90], "anchoredPosition": [190, 0]}}, {"type": "Text", "fields": {"text": "0", "font": "DejaVuSans-Bold", "fontSize": 56, "color": "#3D3A63", "alignment": "MiddleCenter", "raycastTarget": false}}]}]}, {"name": "CoinTarget", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [10, 10], "anchoredPosition": [-270, -110]}}]}, {"name": "CoinTemplate", "active": false, "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [70, 70], "anchoredPosition": [0, 0]}}, {"type": "Image", "fields": {"sprite": "sprite:sprites/ui/coin", "raycastTarget": false}}]}, {"name": "CoinPool", "components": [{"type": "ObjectPool", "fields": {"poolSize": 20, "poolObject": "Game/UI/CoinTemplate", "poolParent": "Game/UI"}}]}, {"name": "CoinController", "components": [{"type": "CoinController", "fields": {"coinPool": "Game/UI/CoinPool", "coinPanel": "Game/UI/CoinPanel", "targetPoint": "Game/UI/CoinTarget", "coinText": "Game/UI/CoinPanel/CoinText", "coinAnimator": "Game/UI/CoinPanel", "defaultCoin": 1, "moveTime": 0.6, "scaleTime": 0.5}}]}]''')


def rect(amin, amax, pos=(0,0), size=(0,0), pivot=(0.5,0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}}

def full():
    return rect((0,0),(1,1))

def obj(name, comps, children=None, active=True, extra=None):
    o = {"name": name, "components": comps}
    if children: o["children"] = children
    if not active: o["active"] = False
    if extra: o.update(extra)
    return o

def image(sprite=None, color="#FFFFFF", kind=None, raycast=True):
    f = {"color": color, "raycastTarget": raycast}
    if sprite: f["sprite"] = "sprite:sprites/ui/" + sprite
    if kind: f["type"] = kind
    return {"type": "Image", "fields": f}

def text(t, size=64, color="#FFFFFF", font="DejaVuSans-Bold", align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": t, "font": font, "fontSize": size, "color": color,
            "alignment": align, "raycastTarget": False}}

def label(name, t, size, color="#FFFFFF", pos=(0,0), box=(900,140), amin=(0.5,0.5), amax=(0.5,0.5), font="DejaVuSans-Bold"):
    return obj(name, [rect(amin, amax, pos, box), text(t, size, color, font)])

def button(name, caption, pos, size, color, amin=(0.5,0.5), amax=(0.5,0.5), textSize=72, extra_comps=(), icon=None):
    comps = [rect(amin, amax, pos, size), image("rounded_button", color, "Sliced"),
             {"type": "Button", "fields": {"transition": "ColorTint", "targetGraphic": None}}]
    comps += list(extra_comps)
    children = []
    if caption:
        children.append(obj("Label", [full(), text(caption, textSize)]))
    if icon:
        children.append(obj("Icon", [rect((0.5,0.5),(0.5,0.5),(0,0),(size[1]*0.6,size[1]*0.6)), image(icon, "#FFFFFF", raycast=False)]))
    return obj(name, comps, children)

def panel(name, kind, fields, children, bg=None):
    comps = [full(), {"type": "CanvasGroup", "fields": {}}]
    if bg: comps.append(image(None, bg, raycast=False))
    comps.append({"type": kind, "fields": fields})
    return obj(name, comps, children)

G = "Game/UI"
loading = panel("LoadingPanel", "LoadingPanel", {"loadingDuration": 3, "extendedDuration": 3}, [
    obj("Glow", [rect((0.5,0.62),(0.5,0.62),(0,0),(900,900)), image("circle", "#FFFFFF22", raycast=False)]),
    label("Title", "QUORVEL", 170, "#FFFFFF", (0, 60), (1000, 220), (0.5,0.62), (0.5,0.62)),
    label("Subtitle", "LIGHTS  ·  CAMERA  ·  ACTION", 44, "#FFE9A8", (0, -110), (1000, 80), (0.5,0.62), (0.5,0.62)),
    obj("Spinner", [rect((0.5,0.25),(0.5,0.25),(0,0),(150,150)), image("spinner", "#FFFFFF", raycast=False)]),
    label("Hint", "Loading...", 44, "#FFFFFFCC", (0, -150), (600, 80), (0.5,0.25), (0.5,0.25), font="DejaVuSans"),
], bg="#6C5CE7")

def setting_row(name, y):
    """A labelled on/off toggle of the settings popup, `y` pixels above the window's centre."""
    return obj(name, [rect((0.5,0.5),(0.5,0.5),(0,y),(720,140))], [
        label("Label", name, 60, "#3D3A63", (-110, 0), (480, 120), font="DejaVuSans"),
        obj("Toggle", [rect((0.5,0.5),(0.5,0.5),(230,0),(130,130)), image("rounded_button", "#DAD6F2", "Sliced"),
            {"type": "Toggle", "fields": {"transition": "ColorTint", "graphic": G + "/MenuPanel/SettingsPopup/Window/" + name + "/Toggle/Check", "isOn": True}}], [
            obj("Check", [rect((0.5,0.5),(0.5,0.5),(0,0),(100,100)), image("check", "#2ECC71", raycast=False)])]),
    ])

popup = obj("SettingsPopup", [full(), {"type": "CanvasGroup", "fields": {}},
    {"type": "SettingsPopup", "fields": {
        "closeButton": G + "/MenuPanel/SettingsPopup/Window/CloseButton",
        "termsOfUseButton": G + "/MenuPanel/SettingsPopup/Window/TermsButton",
        "privacyPolicyButton": G + "/MenuPanel/SettingsPopup/Window/PrivacyButton",
        "vibrationToggle": G + "/MenuPanel/SettingsPopup/Window/Vibration/Toggle",
        "soundToggle": G + "/MenuPanel/SettingsPopup/Window/Sound/Toggle"}}], [
    obj("Dim", [full(), image(None, "#1E1B3A99")]),
    obj("Window", [rect((0.5,0.5),(0.5,0.5),(0,0),(880,1000)), image("panel", "#FFFFFF", "Sliced")], [
        label("Title", "SETTINGS", 80, "#3D3A63", (0, 390), (800, 120)),
        setting_row("Vibration", 240),
        setting_row("Sound", 85),
        button("TermsButton", "Terms of Use", (0, -70), (640, 130), "#8E82F0", textSize=50),
        button("PrivacyButton", "Privacy Policy", (0, -220), (640, 130), "#8E82F0", textSize=50),
        button("CloseButton", "CLOSE", (0, -390), (480, 140), "#FF7675", textSize=60),
    ]),
])

menu = panel("MenuPanel", "MenuPanel", {
        "startButton": G + "/MenuPanel/StartButton",
        "settingsButton": G + "/MenuPanel/SettingsButton",
        "settingsPopup": G + "/MenuPanel/SettingsPopup"}, [
    obj("TopBar", [rect((0,1),(1,1),(0,0),(0,330),(0.5,1)), image(None, "#00000000", raycast=False)], [
        obj("LevelText", [rect((0.5,0.5),(0.5,0.5),(0,-30),(800,140)), text("LEVEL 1", 96, "#3D3A63"),
                          {"type": "LevelNumberText", "fields": {}}]),
    ]),
    button("SettingsButton", None, (110, -110), (150, 150), "#00000055", (0,1), (0,1), icon="gear"),
    button("StartButton", "PLAY", (0, 300), (640, 220), "#2ECC71", (0.5,0), (0.5,0), textSize=110),
    label("TapHint", "Ready for the next act?", 46, "#3D3A63CC", (0, 480), (1000, 80), (0.5,0), (0.5,0), font="DejaVuSans"),
    popup,
], bg=None)

def answer(name, x):
    return obj(name, [rect((0.5,0),(0.5,0),(x, 260),(470, 230)), image("rounded_button", "#FFFFFF", "Sliced"),
        {"type": "Button", "fields": {"transition": "ColorTint"}}, {"type": "UIButton", "fields": {}}], [
        obj("Label", [rect((0,0),(1,1),(0,0),(-40,-30)), {"type": "Text", "fields": {"text": "", "font": "DejaVuSans-Bold",
            "fontSize": 48, "color": "#3D3A63", "alignment": "MiddleCenter", "raycastTarget": False}}])])

audience = panel("AudiencePanel", "DirectorAudiencePanelController", {
        "questionText": G + "/GameplayPanel/AudiencePanel/Question",
        "questionBubble": G + "/GameplayPanel/AudiencePanel/QuestionBubble",
        "leftButton": G + "/GameplayPanel/AudiencePanel/LeftButton",
        "rightButton": G + "/GameplayPanel/AudiencePanel/RightButton"}, [
    # The bubble and its text are siblings (the bubble drawn first), each scaled by the panel.
    obj("QuestionBubble", [rect((0.5,1),(0.5,1),(0,-420),(980,300)), image("panel", "#FFFFFFEE", "Sliced", raycast=False)]),
    obj("Question", [rect((0.5,1),(0.5,1),(0,-420),(920,260)), {"type": "Text", "fields": {"text": "", "font": "DejaVuSans-Bold",
        "fontSize": 54, "color": "#3D3A63", "alignment": "MiddleCenter", "raycastTarget": False}}]),
    answer("LeftButton", -255),
    answer("RightButton", 255),
])

legpanel = panel("LegChallengePanel", "LegChallangePanel", {}, [
    label("Hint", "TAP to step onto the stairs!", 56, "#3D3A63", (0, 260), (1000, 100), (0.5,0), (0.5,0)),
])

gameplay = panel("GameplayPanel", "GameplayPanel", {
        "legChallengePanel": G + "/GameplayPanel/LegChallengePanel",
        "audiencePanel": G + "/GameplayPanel/AudiencePanel",
        "canRollPanel": G + "/GameplayPanel/CanRollPanel"}, [
    obj("LevelText", [rect((0.5,1),(0.5,1),(0,-110),(800,120)), text("LEVEL 1", 72, "#3D3A63"),
                      {"type": "LevelNumberText", "fields": {}}]),
    audience, legpanel,
    CAN_ROLL_PANEL,
])

def finish(name, kind, title, color, emoji, btnName, btnCaption, btnColor, confetti):
    fields = {"emojiImage": G + "/%s/Emoji" % name}
    fields["doneButton" if kind == "FinishSuccessPanel" else "retryButton"] = G + "/%s/%s" % (name, btnName)
    children = [
        label("Title", title, 130, "#FFFFFF", (0, 330), (1000, 200), (0.5,0.62), (0.5,0.62)),
        obj("Emoji", [rect((0.5,0.5),(0.5,0.5),(0,60),(420,420)), image(emoji, "#FFFFFF", raycast=False)]),
        button(btnName, btnCaption, (0, 300), (640, 200), btnColor, (0.5,0), (0.5,0), textSize=84),
    ]
    if confetti and not os.environ.get('NOCONFETTI'):
        fields["confettiEffect"] = G + "/%s/Confetti" % name
        children.insert(0, obj("Confetti", [rect((0.5,1),(0.5,1),(0,0),(1080,10)),
            {"type": "ParticleSystem", "fields": {"playOnAwake": False}},
            {"type": "UIParticleRenderer", "fields": {}},
            {"type": "ConfettiPreset", "fields": {}},
            {"type": "Quorvel.UI.Widgets.UIParticleEffect", "fields": {"playOnEnable": False, "playDelay": 0, "playDuration": 2.5}}]))
    return panel(name, kind, fields, children, bg=color)

success = finish("FinishSuccessPanel", "FinishSuccessPanel", "AWESOME!", "#00B89488", "emoji_happy", "DoneButton", "CONTINUE", "#2ECC71", True)
fail = finish("FinishFailPanel", "FinishFailPanel", "OOPS!", "#D6303188", "emoji_sad", "RetryButton", "TRY AGAIN", "#FF7675", False)

ui = obj("UI", [rect((0,0),(1,1)), {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}},
    {"type": "UIManager", "fields": {"gameManager": "Game", "loadingPanel": G + "/LoadingPanel", "menuPanel": G + "/MenuPanel",
        "gameplayPanel": G + "/GameplayPanel", "finishSuccessPanel": G + "/FinishSuccessPanel", "finishFailPanel": G + "/FinishFailPanel"}}],
    [gameplay, menu, success, fail] + COIN_COUNTER + [loading])

game = obj("Game", [{"type": "GameManager", "fields": {"gameplayController": "Game/GameplayController", "dynamicSettings": "Game/DynamicSettings"}}], [
    obj("GameplayController", [{"type": "GameplayController", "fields": {"testActive": False, "testLevelID": 0,
        "levels": ["asset:levels/" + n for n in LEVEL_NAMES]}}]),
    obj("DynamicSettings", [{"type": "Quorvel.Utility.GenericUtilities.DynamicSettings", "fields": {}}]),
    obj("InputHandler", [{"type": "Quorvel.Utility.GenericUtilities.InputHandler", "fields": {}}]),
    ui,
])

scene = {"kind": "scene", "name": "game", "objects": [
    obj("Main Camera", [{"type": "Camera", "fields": {"fieldOfView": 55, "clearFlags": "Gradient",
        "backgroundColor": "#A8D8F0", "backgroundBottomColor": "#FCEBD9"}}],
        extra={"tag": "MainCamera", "transform": {"position": [0, 3, -9], "rotation": [12, 0, 0]}}),
    obj("Sun", [{"type": "Light", "fields": {"intensity": 1.1, "shadows": "Soft"}}],
        extra={"transform": {"rotation": [50, -35, 0]}}),
    obj("MarketingSDK", [{"type": "Quorvel.MarketingSDK.Core.MarketingSDK", "fields": {}}]),
    game,
]}
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'scenes', 'game.json')
with open(out, 'w') as f:
    json.dump(scene, f, indent=1)
    f.write('\n')
