#!/usr/bin/env python3
"""Regenerates every generated content file of the game, byte for byte:
pictures and texturebatch.json, sounds, music and audiobatch.json, the
particle presets, the built-in default.png and default.ogg, and generated
scene files. Standard library only, plus `oggenc` (vorbis-tools) for OGG.

    tools/make_content.py                  # writes into bin/content/
    tools/make_content.py --out /tmp/c     # writes into another folder
    tools/make_content.py --only player1 jump --jobs 2

Deterministic: no clock and no system randomness (each asset has its own
xorshift32 seeded with the FNV-1a hash of its ID), builders of one table run
in table order and batch files follow the tables, JSON keys have a fixed order
and every float is written with a decimal point, WAV headers are fixed and OGG
is encoded with a fixed serial. Assets are independent, so they are built in
parallel processes. Nothing is downloaded.

To add content, add a row to one of the tables below (TEXTURES, SOUNDS,
MUSIC, SCENES) and regenerate. Generated scene files are put into the scene
writer's form by the canonical_scene program (see tools/canonical_scene.cpp)."""
import argparse
import json
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from contentgen import art_fight as fight  # noqa: E402
from contentgen import art_levels as level  # noqa: E402
from contentgen import art_menus as menu  # noqa: E402
from contentgen import endgame_scene  # noqa: E402
from contentgen import music  # noqa: E402
from contentgen import presets as particle_presets  # noqa: E402
from contentgen import sfx  # noqa: E402
from contentgen import synth  # noqa: E402
from contentgen.det import XorShift32  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(ROOT, "bin", "content")

# --- Textures, in batch order: index 0 is the fallback for unknown names ----
# (ID, builder) or (ID, builder, X, Y) for sprite sheets of X by Y cells.
TEXTURES = [
    ("missing", fight.missing),
    ("white", fight.white),
    ("player1", fight.player(0), 5, 2),
    ("player2", fight.player(1), 5, 2),
    ("player3", fight.player(2), 5, 2),
    ("player4", fight.player(3), 5, 2),
    ("fist", fight.fist),
    ("FistEmoji", fight.fist_emoji),
    ("TwoFingerEmoji", fight.two_finger_emoji),
    ("OpenHandEmoji", fight.open_hand_emoji),
    ("PointEmoji", fight.point_emoji),
    ("crown", fight.crown),
    ("box", fight.box),
    ("crate", fight.box),
    ("explodyBox", fight.explody_box),
    ("powerupSpeed", fight.powerup_speed),
    ("powerupJump", fight.powerup_jump),
    ("powerupFist", fight.powerup_fist),
    ("powerupHealth", fight.powerup_health),
    ("spring", fight.spring, 11, 10),
    ("mushroomSpring", level.mushroom_spring, 11, 10),
    ("scoreCard", fight.score_card),
    ("pCircle", fight.p_circle),
    ("pStar", fight.p_star),
    ("pSplinter", fight.p_splinter),
    ("pSmoke", fight.p_smoke),
    ("pSpark", fight.p_spark),
    # menus
    ("menuBG", menu.menu_bg),
    ("title", menu.title),
    ("buttonPlate", menu.button_plate),
    ("cursorFrame", menu.cursor_frame),
    ("confirmCursor", menu.confirm_cursor),
    ("pausePanel", menu.pause_panel),
    ("panel", menu.panel),
    ("checkbox", menu.checkbox, 3, 1),
    ("controlsPicture", menu.controls_picture),
    # credits and logos
    ("OrvantGameCreditsPart1", menu.credits_page(1)),
    ("OrvantGameCreditsPart2", menu.credits_page(2)),
    ("OrvantGameCreditsPart3", menu.credits_page(3)),
    ("OrvantGameCreditsPart4", menu.credits_page(4)),
    ("OrvantGameCreditsPart5", menu.credits_page(5)),
    ("OrvantSplash2024", menu.splash),
    ("Fmod", menu.audio_credit),
    ("TamselLogo", menu.tamsel_logo),
    # level select
    ("MountainCard", menu.level_card("mm")),
    ("zhtCard", menu.level_card("zht")),
    ("PyramidCard", menu.level_card("pp")),
    ("MountainBG", menu.level_bg("mm")),
    ("zhtBG", menu.level_bg("zht")),
    ("PyramidBG", menu.level_bg("pp")),
    ("lsBoxOutline", menu.ls_box_outline),
    # end screen
    ("cardBG", menu.card_bg),
    ("divider", menu.divider),
    ("readyImage", menu.ready_image),
    ("goldPodium", menu.podium(76, "Y2", "Y1", "Y0", "1")),
    ("silverPodium", menu.podium(48, "K6", "K5", "K4", "2")),
    ("bronzePodium", menu.podium(24, "O2", "O1", "O0", "3")),
    # ZeroHourTower
    ("zhtStreet", level.zht_street),
    ("zhtBrick", level.zht_brick),
    ("zhtWindows", level.zht_windows),
    ("zhtGirder", level.zht_girder),
    ("zhtAwning", level.zht_awning),
    ("zhtTowerFacade", level.zht_tower_facade),
    ("zhtLiftBeam", level.zht_lift_beam),
    ("zhtClockFace", level.zht_clock_face),
    ("zhtClockHand", level.zht_clock_hand),
    ("zhtHoverCar", level.zht_hover_car),
    ("zhtNeon", level.zht_neon, 2, 1),
    ("zhtLamp", level.zht_lamp),
    ("zhtSky", level.sky("zht")),
    ("zhtSkylineFar", level.zht_skyline_far),
    ("zhtSkylineNear", level.zht_skyline_near),
    # PinwheelPyramid
    ("ppSand", level.pp_sand),
    ("ppSandstone", level.pp_sandstone),
    ("ppStoneBlock", level.pp_stone_block),
    ("ppBlade", level.pp_blade),
    ("ppHub", level.pp_hub),
    ("ppPlank", level.pp_plank),
    ("ppPivot", level.pp_pivot),
    ("ppWedge", level.pp_wedge),
    ("ppDoor", level.pp_door),
    ("ppPalm", level.pp_palm),
    ("ppThermal", level.pp_thermal),
    ("ppSky", level.sky("pp")),
    ("ppDunesFar", level.pp_dunes_far),
    ("ppDunesNear", level.pp_dunes_near),
    # MistyMountains
    ("mmEarth", level.mm_earth),
    ("mmRock", level.mm_rock),
    ("mmGrassCap", level.mm_grass_cap),
    ("mmLedge", level.mm_ledge),
    ("mmLog", level.mm_log),
    ("mmPivotRock", level.mm_pivot_rock),
    ("mmFloatRock", level.mm_float_rock),
    ("mmPine", level.mm_pine),
    ("mmGeyser", level.mm_geyser),
    ("mmSky", level.sky("mm")),
    ("mmMountainsFar", level.mm_mountains_far),
    ("mmMountainsMid", level.mm_mountains_mid),
    ("mmMist", level.mm_mist),
]
# The built-in fallback picture is the "missing" picture.
DEFAULT_TEXTURE = fight.missing

# --- Sound effects: (ID, seconds, peak, recipe[, "loop"]) ---------------------
SOUNDS = [
    ("UIMove", 0.06, 0.5, sfx.ui_move),
    ("UISelect", 0.18, 0.5, sfx.ui_select),
    ("UIBack", 0.14, 0.55, sfx.ui_back),
    ("jump", 0.16, 0.4, sfx.jump),
    ("land", 0.12, 0.55, sfx.land),
    ("fistHit", 0.15, 0.7, sfx.fist_hit),
    ("footstep", 0.05, 0.5, sfx.footstep),
    ("death", 0.80, 0.45, sfx.death),
    ("punch", 0.12, 0.45, sfx.punch),
    ("chargeLoop", 0.50, 0.3, sfx.charge_loop, "loop"),
    ("chargeFull", 0.25, 0.45, sfx.charge_full),
    ("chargedPunch", 0.35, 0.55, sfx.charged_punch),
    ("hitPlayer5", 0.20, 0.7, sfx.hit_player(5)),
    ("hitPlayer4", 0.20, 0.7, sfx.hit_player(4)),
    ("hitPlayer3", 0.20, 0.7, sfx.hit_player(3)),
    ("hitPlayer2", 0.20, 0.7, sfx.hit_player(2)),
    ("hitPlayer1", 0.30, 0.7, sfx.hit_player(1)),
    ("boxHit", 0.20, 0.65, sfx.box_hit),
    ("explosion", 1.20, 0.25, sfx.explosion),
    ("powerupHit", 0.15, 0.6, sfx.powerup_hit),
    ("speedUp", 0.50, 0.5, sfx.speed_up),
    ("jumpUp", 0.45, 0.55, sfx.jump_up),
    ("rangeUp", 0.50, 0.55, sfx.range_up),
    ("hpUp", 0.60, 0.5, sfx.hp_up),
    ("hiss", 1.00, 0.35, sfx.hiss),
]
# The built-in fallback sound (default.ogg, mono).
DEFAULT_SOUND = ("default", 0.10, 0.3, sfx.default_beep)

# --- Music: (ID, builder) -> stereo OGG streams --------------------------------
MUSIC = [
    ("BrimbleMusic", music.brimble),
    ("cityTheme", music.city),
    ("desertTheme", music.desert),
    ("hillsTheme", music.hills),
]

# Loop lengths (seconds), used only to start the longest renders first.
MUSIC_SECONDS = {"hillsTheme": 22.9, "desertTheme": 19.2, "BrimbleMusic": 16.0, "cityTheme": 15.0}

# --- Generated scene files: (file name, builder returning the scene object) --
SCENES = [
    ("endgameScene.json", endgame_scene.endgame_scene),
]

OGG_ARGS = ["-Q", "-q", "4", "--serial", "1"]


# --- writers -----------------------------------------------------------------
def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def json_text(value):
    """Four-space JSON with the given key order; floats keep their decimal
    point (repr), and an integer where a float belongs is a bug here."""
    return json.dumps(value, indent=4, ensure_ascii=False) + "\n"


def encode_ogg(wav_data, ogg_path):
    os.makedirs(os.path.dirname(ogg_path), exist_ok=True)
    wav_path = ogg_path[:-4] + ".tmp.wav"
    write_bytes(wav_path, wav_data)
    try:
        subprocess.run(["oggenc", *OGG_ARGS, "-o", ogg_path, wav_path], check=True)
    finally:
        os.remove(wav_path)


# --- jobs (each builds one file; run in worker processes) ---------------------
def build_texture(out, row):
    ident, builder = row[0], row[1]
    cols, rows = (row[2], row[3]) if len(row) > 2 else (1, 1)
    canvas = builder(XorShift32(ident))
    if canvas.w % cols or canvas.h % rows:
        raise ValueError("%s: %dx%d does not divide into %dx%d cells" % (ident, canvas.w, canvas.h, cols, rows))
    write_bytes(os.path.join(out, "textures", ident + ".png"), canvas.png_bytes())


def render_sound(row):
    ident, seconds, peak, recipe = row[:4]
    looping = len(row) > 4 and row[4] == "loop"
    n = synth.count(seconds)
    samples = synth.pad(recipe(XorShift32(ident), n), n)
    if not looping:
        samples = synth.end_fade(samples)
    return synth.wav_bytes(1, synth.to_pcm16(synth.normalise(samples, peak)))


def build_sound(out, row):
    write_bytes(os.path.join(out, "audio", "sfx", row[0] + ".wav"), render_sound(row))


def build_music(out, row):
    ident, builder = row
    left, right = builder(ident)
    data = synth.wav_bytes(2, synth.to_pcm16(synth.interleave(left, right)))
    encode_ogg(data, os.path.join(out, "audio", "music", ident + ".ogg"))


def build_default_texture(out, _):
    write_bytes(os.path.join(out, "textures", "default.png"), DEFAULT_TEXTURE(XorShift32("missing")).png_bytes())


def build_default_sound(out, _):
    encode_ogg(render_sound(DEFAULT_SOUND), os.path.join(out, "audio", "default.ogg"))


JOB_KINDS = {
    "texture": build_texture, "sound": build_sound, "music": build_music,
    "default texture": build_default_texture, "default sound": build_default_sound,
}


JOB_TABLES = {"texture": lambda: TEXTURES, "sound": lambda: SOUNDS, "music": lambda: MUSIC}


def run_job(args):
    """One job, named by kind and table index (rows hold closures, which do
    not cross process boundaries; forked workers see the same tables)."""
    kind, out, index = args
    table = JOB_TABLES.get(kind)
    JOB_KINDS[kind](out, table()[index] if table else None)
    return kind, index


# --- batch files ----------------------------------------------------------------
def texture_batch():
    entries = []
    for row in TEXTURES:
        entry = {"ID": row[0], "Path": "./bin/content/textures/%s.png" % row[0]}
        if len(row) > 2:
            entry["X"], entry["Y"] = row[2], row[3]
        entries.append(entry)
    return entries


def audio_batch():
    entries = [{"ID": r[0], "path": "bin/content/audio/sfx/%s.wav" % r[0], "isStream": False} for r in SOUNDS]
    entries += [{"ID": r[0], "path": "bin/content/audio/music/%s.ogg" % r[0], "isStream": True} for r in MUSIC]
    return entries


def write_batches(out):
    write_bytes(os.path.join(out, "textures", "texturebatch.json"), json_text(texture_batch()).encode())
    write_bytes(os.path.join(out, "audio", "audiobatch.json"), json_text(audio_batch()).encode())
    write_bytes(os.path.join(out, "particles", "particlebatch.json"),
                json_text(particle_presets.presets()).encode())


def find_canonical_program():
    for folder in ("build/release", "build/asan"):
        path = os.path.join(ROOT, folder, "canonical_scene")
        if os.access(path, os.X_OK):
            return path
    return None


def write_scenes(out, program, only):
    rows = [r for r in SCENES if not only or r[0] in only]
    if not rows:
        return
    program = program or find_canonical_program()
    if not program:
        sys.exit("make_content: generated scenes need the canonical_scene program (--canonical PATH)")
    for name, builder in rows:
        write_bytes(os.path.join(out, name), json_text(builder()).encode())
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "bin"))
        os.symlink(os.path.abspath(out), os.path.join(root, "bin", "content"))
        subprocess.run([program, "--root", root, *[r[0] for r in rows]], check=True,
                       stdout=subprocess.DEVNULL)


# --- main -----------------------------------------------------------------------
def jobs_for(out, only):
    def wanted(ident):
        return not only or ident in only

    # The long music jobs go first, longest (by loop length) first.
    music_rows = [i for i, r in enumerate(MUSIC) if wanted(r[0])]
    music_rows.sort(key=lambda i: -MUSIC_SECONDS.get(MUSIC[i][0], 0.0))
    jobs = [("music", out, i) for i in music_rows]
    jobs += [("texture", out, i) for i, r in enumerate(TEXTURES) if wanted(r[0])]
    jobs += [("sound", out, i) for i, r in enumerate(SOUNDS) if wanted(r[0])]
    if wanted("default.png"):
        jobs.append(("default texture", out, None))
    if wanted("default.ogg"):
        jobs.append(("default sound", out, None))
    return jobs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="content folder to write (default bin/content)")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 4), help="worker processes")
    parser.add_argument("--only", nargs="*", default=[], help="build only these IDs (batches are always written)")
    parser.add_argument("--canonical", help="path of the canonical_scene program for generated scenes")
    args = parser.parse_args()
    if not shutil.which("oggenc"):
        sys.exit("make_content: oggenc not found (Debian package vorbis-tools)")
    out = os.path.abspath(args.out)
    only = set(args.only)
    jobs = jobs_for(out, only)
    if args.jobs > 1 and len(jobs) > 1:
        with multiprocessing.get_context("fork").Pool(args.jobs) as pool:
            for _ in pool.imap_unordered(run_job, jobs):
                pass
    else:
        for job in jobs:
            run_job(job)
    write_batches(out)
    write_scenes(out, args.canonical, only)


if __name__ == "__main__":
    main()
