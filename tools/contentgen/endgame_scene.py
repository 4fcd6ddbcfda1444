"""The end-of-match scene: one card per player slot (18 named roles, 72
entities), the title, the footer on its band, the manager and the menu
camera. Every slot carries the sizes of slot 1, which the end screen reads for
all four."""

COLUMNS = (-480.0, -160.0, 160.0, 480.0)
SLOT_TINTS = (
    (1.0, 0.55, 0.55, 1.0),
    (0.55, 0.7, 1.0, 1.0),
    (0.6, 1.0, 0.6, 1.0),
    (1.0, 0.95, 0.5, 1.0),
)
PLACE_COLOUR = (1.0, 0.88, 0.4, 1.0)
READY_COLOUR = (0.68, 0.9, 0.48, 1.0)
HIDDEN_Y = 10000.0
# The footer, in the style of the other screens' footers. It names the pad's
# A button "pad A": key A does not confirm here.
HINT = "Enter/Space or pad A: next    1-4: next for one    Shift+1-4 or B: back    Esc: menu"
HINT_Y = -340.0
# The footer's own band: a plain dark strip across the screen's bottom edge,
# in front of the cards' and podiums' lower edges, so the line reads against
# one colour (white on K1, about 17:1).
FOOTER_BAND = (0.0, -336.0, 1280.0, 48.0)
FOOTER_COLOUR = (0.106, 0.11, 0.18, 1.0)
FOOTER_LAYER = 30


def _vec(x, y):
    return {"x": float(x), "y": float(y)}


def _rgba(c):
    return {"x": float(c[0]), "y": float(c[1]), "z": float(c[2]), "w": float(c[3])}


def _entity(name, x, y, w, h, tag, texture=None, text=None, scripts=None):
    e = {
        "Component: Transform": {"position": _vec(x, y), "size": _vec(w, h), "rotation": 0.0},
        "Component: BaseInfo": {"name": name, "tag": tag, "group": -1, "active": True, "spawned": False},
    }
    if texture:
        e["Component: Texture"] = texture
    if text:
        e["Component: TextComponent"] = text
    if scripts:
        e["Component: NativeScriptComponent"] = {"Scripts": scripts}
    return e


def _texture(picture, layer, tint=(1.0, 1.0, 1.0, 1.0)):
    return {"textureID": picture, "index": 0, "flags": 0, "alpha": 1.0, "layer": layer, "tint": _rgba(tint)}


def _text(caption, scale, font="ThaleahFat", colour=(1.0, 1.0, 1.0, 1.0), offset=(0.0, 0.0), diagetic=True):
    return {"text": caption, "font": font, "scale": float(scale), "color": _rgba(colour),
            "strokeColor": _rgba((0.0, 0.0, 0.0, 1.0)), "strokeThickness": 2.0, "centered": True,
            "diagetic": diagetic, "position offset": _vec(*offset)}


def _slot(n):
    """The 18 entities of slot n (1..4), by name."""
    x = COLUMNS[n - 1]
    p = "P%d" % n
    player = "player%d" % n
    crown = _texture("crown", 39)
    return [
        (p + "CardBG", _entity(p + "CardBG", x, -33, 300, 646, "BACKGROUND", _texture("cardBG", 50, SLOT_TINTS[n - 1]))),
        (p + "Image", _entity(p + "Image", x, 180, 120, 120, "DEFAULT", _texture(player, 40))),
        (p + "StatsPlace", _entity(p + "StatsPlace", x, 75, 1, 1, "UI", text=_text("1st", 0.55, colour=PLACE_COLOUR))),
        (p + "Line1", _entity(p + "Line1", x, 40, 240, 8, "DEFAULT", _texture("divider", 40))),
        (p + "RWTitle", _entity(p + "RWTitle", x, 0, 1, 1, "UI", text=_text("ROUND WINS", 0.3, "Baloo"))),
        (p + "RWValue", _entity(p + "RWValue", x, -55, 1, 1, "UI", text=_text("0", 0.6))),
        (p + "FWTitle", _entity(p + "FWTitle", x, -105, 1, 1, "UI", text=_text("MATCHES WON", 0.3, "Baloo"))),
        (p + "FWValue", _entity(p + "FWValue", x, -160, 1, 1, "UI", text=_text("0", 0.6))),
        (p + "KOTitle", _entity(p + "KOTitle", x, -210, 1, 1, "UI", text=_text("KNOCK-OUTS", 0.3, "Baloo"))),
        (p + "KOValue", _entity(p + "KOValue", x, -265, 1, 1, "UI", text=_text("0", 0.6))),
        (p + "Line2", _entity(p + "Line2", x, -300, 240, 8, "DEFAULT", _texture("divider", 40))),
        (p + "StatsCrown", _entity(p + "StatsCrown", x + 33, HIDDEN_Y, 80, 60, "DEFAULT", dict(crown))),
        (p + "PodiumImage", _entity(p + "PodiumImage", x, -155.857, 240, 380, "DEFAULT", _texture("goldPodium", 45))),
        (p + "PodImage", _entity(p + "PodImage", x, 100, 150, 150, "DEFAULT", _texture(player, 40))),
        (p + "Place", _entity(p + "Place", x, 240, 1, 1, "UI", text=_text("1st", 0.7, colour=PLACE_COLOUR))),
        (p + "PodCrown", _entity(p + "PodCrown", x + 33, HIDDEN_Y, 80, 60, "DEFAULT", dict(crown))),
        (p + "ReadyImage", _entity(p + "ReadyImage", x, 40, 200, 200, "DEFAULT", _texture("readyImage", 40),
                                   text=_text("READY!", 0.6, colour=READY_COLOUR, offset=(0.0, -160.0)))),
        (p + "ReadyCrown", _entity(p + "ReadyCrown", x + 33, HIDDEN_Y, 80, 60, "DEFAULT", dict(crown))),
    ]


def endgame_scene():
    scene = {}
    for n in range(1, 5):
        for name, entity in _slot(n):
            scene[name] = entity
    scene["EndgameTitle"] = _entity("EndgameTitle", 0, 0, 1, 1, "UI",
                                    text=_text("MATCH OVER", 0.7, offset=(0.0, 302.0), diagetic=False))
    scene["EndgameFooter"] = _entity("EndgameFooter", *FOOTER_BAND, "DEFAULT",
                                     _texture("white", FOOTER_LAYER, FOOTER_COLOUR))
    scene["EndgameHint"] = _entity("EndgameHint", 0, 0, 1, 1, "UI",
                                   text=_text(HINT, 0.22, "Baloo", offset=(0.0, HINT_Y), diagetic=False))
    scene["Endgame"] = _entity("Endgame", 0, 0, 1, 1, "UI", scripts=[{"EndgameManager": {}}])
    scene["Camera"] = _entity("Camera", 0, 0, 1, 1, "UI", scripts=[{"MenuCameraController": {}}])
    return scene
