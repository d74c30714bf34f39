"""The front end's screens as data, for tools/gen_levels.py: the main menu panel with its
settings, exit and reset screens, the audio controller, the frame-rate counter's place, and the
splash and loading scenes. Laid out on a 1920x1080 reference canvas that expands to the window:
the whole reference rectangle is always on the screen, and a window of another shape adds room
at the sides or above and below, where rows anchored to an edge follow it. Standard library only.
"""

MENU = "Canvas/MainMenu"

ORANGE = (1, 0.55, 0.1, 1)
BLUE = (0.16, 0.47, 0.93, 1)
PURPLE = (0.55, 0.32, 0.9, 1)
SLATE = (0.2, 0.25, 0.36, 1)
RED = (0.85, 0.22, 0.22, 1)
GREEN = (0.2, 0.72, 0.36, 1)
GOLD = (1, 0.85, 0.25, 1)
WHITE = (1, 1, 1, 1)
MUTED = (0.8, 0.85, 0.95, 1)
NIGHT = (0.06, 0.08, 0.14, 1)
WINDOW = (0.1, 0.13, 0.22, 0.97)
DIM = (0, 0, 0, 0.65)

# Clips by resource path; a missing one is a warning at start and plays silence.
SOUNDS = {
    "SplashScreen": "Audio/GameSplash",
    "MenusMusic": "Audio/MenusMusic",
    "GamePlayMusic": "Audio/GamePlayMusic",
    "LevelComplete": "Audio/LevelComplete",
    "LevelFailed": "Audio/LevelFailed",
    "CountDown": "Audio/CountDown",
    "ButtonPress": "Audio/ButtonPress",
    "VirtualItemPurchase": "Audio/VirtualItemPurchase",
}
MIXER = "Audio/SoundMixer"


def num(value):
    value = round(float(value), 4)
    return int(value) if value == int(value) else value


def vec(*values):
    return [num(v) for v in values]


def rect(anchor_min, anchor_max=None, pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": vec(*anchor_min),
            "anchorMax": vec(*(anchor_max or anchor_min)), "anchoredPosition": vec(*pos),
            "sizeDelta": vec(*size)}


def centred(pos, size):
    return rect((0.5, 0.5), pos=pos, size=size)


def stretch():
    return rect((0, 0), (1, 1))


def image(color, **extra):
    c = {"type": "Image", "color": vec(*color)}
    c.update(extra)
    return c


def role(kind):
    """What a piece is to the player: "Panel" for a screen, "Dialogue" for a question over one."""
    return {"type": "UiRole", "role": kind}


def banner_safe_area():
    """Pulls the panel's edge in by the strip of a banner showing along it."""
    return {"type": "BannerSafeArea"}


def obj(name, components, children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def text(name, value, layout, font, color=WHITE, align="MiddleCenter", active=True):
    return obj(name, [layout, {"type": "Text", "text": value, "fontSize": font,
                               "color": vec(*color), "alignment": align}], active=active)


def call(target, component, action):
    return {"target": target, "component": component, "action": action}


def menu_call(action):
    return call(MENU, "Varn_MainMenu", action)


def button(name, caption, calls, layout, color=BLUE, font=40, active=True):
    return obj(name, [layout, image(color), {"type": "Button", "onClick": list(calls)}],
               [text("Label", caption, centred((0, 0), layout["sizeDelta"]), font)], active)


def dialogue(name, title, message, buttons, size, extra=(), kind="Dialogue"):
    w, h = size
    children = [text("Title", title, centred((0, h / 2 - 90), (w - 80, 110)), 68)]
    if message:
        children.append(text("Message", message, centred((0, 30), (w - 100, 160)), 40, MUTED))
    window = obj("Window", [centred((0, 0), size), image(WINDOW)],
                 [*children, *extra, *buttons])
    return obj(name, [stretch(), image(DIM), role(kind)], [window], active=False)


def level_progress():
    """"LEVEL", this level, an arrow and the next one, side by side; four digits each."""
    return obj("SubLevelPanel", [rect((0.5, 1), pos=(0, -330), size=(800, 110)),
                                 image((0, 0, 0, 0.35))], [
        text("LevelWord", "LEVEL", rect((0, 0.5), pos=(120, 0), size=(200, 90)), 40, MUTED),
        text("CurrentLevel", "1", centred((-70, 0), (200, 100)), 72, GOLD),
        text("Arrow", ">", centred((70, 0), (80, 100)), 64, MUTED),
        text("NextLevel", "2", centred((210, 0), (200, 100)), 72),
    ])


def social_panel():
    return obj("SocialMediaPanel", [rect((1, 0), pos=(-200, 330), size=(300, 380)),
                                    image((0.08, 0.1, 0.18, 0.95))], [
        button("FacebookButton", "FACEBOOK", [menu_call("Facebook")], centred((0, 120), (260, 96)),
               (0.23, 0.35, 0.6, 1), 32),
        button("YoutubeButton", "YOUTUBE", [menu_call("Youtube")], centred((0, 0), (260, 96)),
               (0.8, 0.12, 0.12, 1), 32),
        # The menu decides only whether it shows; it opens nothing.
        button("InstagramButton", "INSTAGRAM", [menu_call("ButtonPressed")],
               centred((0, -120), (260, 96)),
               (0.75, 0.25, 0.55, 1), 32),
    ], active=False)


def slider(name, pos, action):
    settings = MENU + "/SettingsScreen"
    return obj(name, [centred(pos, (520, 40)), image((0.25, 0.3, 0.42, 1)), {
        "type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
        "onValueChanged": [call(settings, "Varn_GameSettings", action)]}])


def settings_screen():
    settings = MENU + "/SettingsScreen"
    window = settings + "/Window"
    fullscreen = button("FullscreenButton", "OFF",
                        [call(settings, "Varn_GameSettings", "ToggleFullscreen")],
                        centred((-10, -90), (260, 84)), SLATE, 40)
    rows = [
        text("MusicLabel", "MUSIC", centred((-300, 130), (300, 80)), 44, align="MiddleLeft"),
        slider("MusicSlider", (120, 130), "SetMusicVolume"),
        text("SFXLabel", "EFFECTS", centred((-300, 20), (300, 80)), 44, align="MiddleLeft"),
        slider("SFXSlider", (120, 20), "SetSFXVolume"),
        text("FullscreenText", "FULLSCREEN", centred((-300, -90), (300, 80)), 44,
             align="MiddleLeft"),
        fullscreen,
    ]
    # Left to right, as Tab goes through them.
    screen = dialogue("SettingsScreen", "SETTINGS", None, [
        button("DiscardButton", "DISCARD", [call(settings, "Varn_GameSettings", "DiscardSettings")],
               centred((-170, -250), (300, 100)), SLATE),
        button("SaveButton", "SAVE", [call(settings, "Varn_GameSettings", "SaveSettings")],
               centred((170, -250), (300, 100)), GREEN),
    ], (1000, 720), rows, kind="Panel")
    screen["components"].append({"type": "Varn_GameSettings",
                                 "MusicSlider": window + "/MusicSlider",
                                 "SFXSlider": window + "/SFXSlider",
                                 "FullscreenLabel": window + "/FullscreenButton/Label"})
    return screen


def confirmation(name, title, message, yes, yes_action, no, no_action, size):
    """A question that cannot be undone: the keyboard's focus starts on its safe answer."""
    stay = button("NoButton", no, [menu_call(no_action)], centred((-170, -180), (300, 100)), SLATE)
    stay["components"].append({"type": "FirstFocus"})
    return dialogue(name, title, message, [
        stay,
        button("YesButton", yes, [menu_call(yes_action)], centred((170, -180), (300, 100)), RED),
    ], size)


def corner(name, caption, calls, anchor, pos, size=(230, 96), color=SLATE, font=32):
    return button(name, caption, calls, rect(anchor, pos=pos, size=size), color, font)


def main_menu():
    fields = {
        "type": "Varn_MainMenu",
        "SettingsScreen": MENU + "/SettingsScreen",
        "ExitScreen": MENU + "/ExitScreen",
        "SocialMediaPanel": MENU + "/SocialMediaPanel",
        "ResetScreen": MENU + "/ResetScreen",
        "LevelAndAISpawner": "Race/LevelAndAISpawner",
        "SubLevelPanel": MENU + "/SubLevelPanel",
        "CurrentLevel": MENU + "/SubLevelPanel/CurrentLevel",
        "NextLevel": MENU + "/SubLevelPanel/NextLevel",
        "MainMenuUI": {
            "ExitScreen": MENU + "/ExitButton",
            "RateUs": MENU + "/RateButton",
            "MoreGames": MENU + "/MoreGamesButton",
            "Reset": MENU + "/ResetButton",
            "GameStore": MENU + "/StoreButton",
            "Facebook": MENU + "/SocialMediaPanel/FacebookButton",
            "Youtube": MENU + "/SocialMediaPanel/YoutubeButton",
            "Instagram": MENU + "/SocialMediaPanel/InstagramButton",
        },
    }
    sound = menu_call("ButtonPressed")
    # See-through: the track the menu builds shows behind it.
    return obj("MainMenu", [stretch(), image((0.04, 0.06, 0.12, 0.55)), fields, role("Panel"),
                            banner_safe_area()], [
        obj("TopBand", [rect((0, 1), (1, 1), pos=(0, -110), size=(0, 220)),
                        image((0.1, 0.14, 0.26, 1))]),
        text("Title", "CHAINLINE RUSH", rect((0.5, 1), pos=(0, -110), size=(1300, 170)), 120,
             ORANGE),
        level_progress(),
        button("PlayButton", "PLAY", [menu_call("PlayGame")], centred((0, -20), (520, 150)),
               ORANGE, 64),
        button("RidersButton", "RIDERS", [menu_call("PlayerSelection")],
               centred((-140, -200), (250, 110))),
        store_button(),
        corner("ExitButton", "EXIT", [menu_call("OpenExitScreen")], (0, 1), (150, -110),
               (220, 96), RED),
        corner("PrivacyButton", "PRIVACY", [menu_call("PrivacyDialogue")], (1, 1), (-160, -80),
               (250, 80), font=28),
        corner("ResetButton", "RESET", [menu_call("OpenResetScreen")], (1, 1), (-160, -170),
               (250, 80), font=28),
        corner("SettingsButton", "SETTINGS", [menu_call("OpenSettingsScreen")], (0, 0), (150, 80)),
        corner("ShareButton", "SHARE", [sound, menu_call("ShareGame")], (0, 0), (400, 80)),
        corner("RateButton", "RATE", [sound, menu_call("RateGame")], (0, 0), (650, 80)),
        corner("MoreGamesButton", "MORE GAMES", [menu_call("OpenMoreGames")], (0, 0), (900, 80),
               (250, 96), font=30),
        corner("SocialButton", "FOLLOW US", [sound, menu_call("SocialMediaPanelHandle")], (1, 0),
               (-200, 80), (300, 96), BLUE),
        social_panel(),
        settings_screen(),
        confirmation("ExitScreen", "QUIT THE GAME?", "Your progress is saved.", "QUIT", "ExitGame",
                     "STAY", "CloseExitScreen", (900, 520)),
        confirmation("ResetScreen", "RESET PROGRESS?",
                     "Coins, levels and riders go back to the start.\nThis cannot be undone.",
                     "RESET", "ResetGame", "CANCEL", "CloseResetScreen", (1000, 540)),
    ])


def store_button():
    """Opens the coin store, pausing the game, through the store opener on the button itself."""
    store = button("StoreButton", "STORE",
                   [call(MENU + "/StoreButton", "StoreOpener", "OpenStore")],
                   centred((140, -200), (250, 110)), PURPLE)
    store["components"].append({"type": "StoreOpener", "StopTime": True})
    return store


def frame_rate_counter():
    """Where the frame-rate counter sits (top right); shown outside production only."""
    return obj("FrameRateCounter", [
        rect((1, 1), pos=(-100, -16), size=(180, 32)), banner_safe_area(),
        {"type": "Text", "text": "", "fontSize": 24, "color": vec(0.6, 1, 0.6, 1),
         "alignment": "MiddleRight"},
        {"type": "FrameRateCounter", "updateInterval": 0.5, "mode": "Normal"}])


def audio_controller():
    def source(name, group):
        return obj(name, [{"type": "AudioSource", "loop": group == "Music", "playOnAwake": False,
                           "volume": 1, "mixer": MIXER, "outputGroup": group}])
    fields = {"type": "Varn_SFXController", "SoundFadeDuration": 0.5,
              "SplashScreen": SOUNDS["SplashScreen"], "MenusMusic": SOUNDS["MenusMusic"],
              "GamePlayMusic": SOUNDS["GamePlayMusic"], "MenusMusicVolume": 0.8,
              "GamePlayVolume": 0.7}
    for key in ("LevelComplete", "LevelFailed", "CountDown", "ButtonPress", "VirtualItemPurchase"):
        fields[key] = SOUNDS[key]
    fields.update({"BGAudioSource": "AudioController/Music",
                   "SFXAudioSource": "AudioController/Effects", "SoundMixer": MIXER})
    return obj("AudioController", [fields], [source("Music", "Music"), source("Effects", "SFX")])


def screen_canvas(sorting=0):
    """The canvas every screen is laid out on: the 1920x1080 reference always fits the window."""
    return {"type": "Canvas", "referenceResolution": [1920, 1080], "screenMatchMode": "Expand",
            "sortingOrder": sorting}


def canvas(children):
    return obj("Canvas", [screen_canvas()], children)


def splash_scene():
    return {"objects": [
        audio_controller(),
        canvas([
            obj("Background", [stretch(), image(NIGHT)]),
            obj("BrandLogo", [centred((0, 60), (800, 400)), image(WHITE)]),
            text("Presents", "PRESENTS", centred((0, -230), (900, 80)), 40, MUTED),
        ]),
        obj("Splash", [{"type": "Varn_SplashScreen", "WaitTime": 3,
                        "BrandLogo": "Canvas/BrandLogo"}]),
    ]}


def loading_scene():
    bar_fill = image(ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)
    spinner = image(ORANGE, imageType="Filled", fillMethod="Radial360", fillAmount=0.75)
    return {"objects": [
        canvas([
            obj("Background", [stretch(), image(NIGHT)]),
            text("Title", "CHAINLINE RUSH", centred((0, 200), (1200, 140)), 110, ORANGE),
            obj("LoadingBar", [centred((0, -160), (1000, 60)), image(SLATE)], [
                obj("LoadingBarFill", [stretch(), bar_fill]),
                text("Label", "LOADING...", centred((0, 80), (600, 70)), 40),
            ], active=False),
            obj("LoadingIcon", [centred((0, -160), (140, 140)), spinner], [
                text("Label", "LOADING...", centred((0, -110), (600, 70)), 40),
            ], active=False),
        ]),
        obj("Loading", [{"type": "Varn_LoadingScreen", "DelayTime": 3, "LoadingType": "Bar",
                         "LoadingBar": "Canvas/LoadingBar",
                         "LoadingBarFill": "Canvas/LoadingBar/LoadingBarFill",
                         "LoadingIcon": "Canvas/LoadingIcon"}]),
    ]}
