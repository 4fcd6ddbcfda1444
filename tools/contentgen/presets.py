"""The particle presets of the particle batch, in batch order. The first 19
are the presets the game's code names; the last 5 are those the powerup
prefabs name. Every number is a float so it is written with a decimal point
(an integer would count as absent)."""

# (ID, velocity, velocityVariation, (r, g, b, a), (sizeBegin, sizeEnd, sizeVariation),
#  lifeTime, textureID, rotateStyle); every preset is textured and fades out.
_PRESETS = [
    ("impactPoof", (0, 60), (260, 140), (0.95, 0.92, 0.85, 0.9), (45, 10, 20), 0.45, "pCircle", "RANDOM"),
    ("spark", (0, 0), (0, 0), (1.0, 0.95, 0.55, 1.0), (120, 20, 10), 0.3, "pStar", "RANDOM_SPIN"),
    ("starImpact", (0, 0), (900, 900), (1.0, 0.88, 0.3, 1.0), (40, 0, 20), 0.5, "pStar", "RANDOM_SPIN"),
    ("invincible", (0, 80), (160, 60), (0.6, 0.9, 1.0, 0.6), (20, 0, 8), 0.3, "pCircle", "RANDOM"),
    ("splintershard", (0, 150), (700, 500), (0.78, 0.55, 0.32, 1.0), (30, 12, 10), 0.5, "pSplinter",
     "INITIAL_VELOCITY_AND_SPIN"),
    ("splinter", (0, 200), (1000, 800), (0.62, 0.42, 0.24, 1.0), (60, 20, 20), 0.9, "pSplinter",
     "INITIAL_VELOCITY_AND_SPIN"),
    ("starExplosion", (0, 0), (1400, 1400), (1.0, 1.0, 0.55, 1.0), (50, 0, 20), 0.7, "pStar", "RANDOM_SPIN"),
    ("smoke", (0, 60), (120, 120), (0.36, 0.34, 0.38, 0.8), (120, 260, 60), 1.6, "pSmoke", "RANDOM_SPIN"),
    ("smokePuff", (0, 120), (300, 300), (0.85, 0.85, 0.85, 0.9), (90, 30, 30), 0.8, "pSmoke", "RANDOM_SPIN"),
    ("sparkExplosion", (0, 0), (2400, 2400), (1.0, 0.85, 0.3, 1.0), (36, 6, 10), 0.5, "pSpark",
     "INITIAL_VELOCITY"),
    ("impactExplosion", (0, 0), (600, 600), (1.0, 0.45, 0.1, 1.0), (160, 20, 60), 0.45, "pCircle", "RANDOM"),
    ("starBoom", (0, 0), (300, 300), (1.0, 0.95, 0.6, 1.0), (70, 0, 20), 0.8, "pStar", "RANDOM_SPIN"),
    ("spawnPoof", (0, 80), (500, 300), (1.0, 1.0, 1.0, 0.9), (70, 10, 25), 0.6, "pSmoke", "RANDOM_SPIN"),
    ("pauseStyle1", (0, 20), (40, 40), (1.0, 0.82, 0.25, 1.0), (14, 0, 4), 0.6, "pStar", "RANDOM_SPIN"),
    ("pauseStyle2", (0, 20), (40, 40), (0.35, 0.85, 1.0, 1.0), (14, 0, 4), 0.6, "pStar", "RANDOM_SPIN"),
    ("pauseStyle3", (0, 20), (40, 40), (1.0, 0.45, 0.75, 1.0), (14, 0, 4), 0.6, "pStar", "RANDOM_SPIN"),
    ("quitStyle1", (0, 0), (30, 30), (1.0, 0.35, 0.3, 1.0), (12, 0, 4), 0.5, "pCircle", "RANDOM"),
    ("quitStyle2", (0, 0), (30, 30), (1.0, 0.85, 0.3, 1.0), (12, 0, 4), 0.5, "pCircle", "RANDOM"),
    ("fistSlam", (0, 0), (1600, 900), (1.0, 0.9, 0.6, 1.0), (26, 0, 12), 0.8, "pStar", "RANDOM_SPIN"),
    ("speedTrail", (0, 0), (60, 60), (0.45, 0.9, 1.0, 0.8), (40, 0, 10), 0.4, "pCircle", "RANDOM"),
    ("jumpTrail", (0, -60), (60, 40), (0.55, 1.0, 0.45, 0.8), (40, 0, 10), 0.4, "pCircle", "RANDOM"),
    ("rangeTrail", (0, 0), (80, 80), (1.0, 0.6, 0.2, 0.8), (40, 0, 10), 0.4, "pStar", "RANDOM_SPIN"),
    ("powerupGrab", (0, 0), (500, 500), (1.0, 1.0, 1.0, 1.0), (40, 0, 10), 0.4, "pStar", "RANDOM_SPIN"),
    ("powerupEnd", (0, 40), (200, 200), (0.7, 0.7, 0.75, 0.8), (60, 10, 20), 0.6, "pSmoke", "RANDOM_SPIN"),
]


def _vec(v):
    return {"x": float(v[0]), "y": float(v[1])}


def presets():
    """The batch elements in order, keys in the batch's fixed order."""
    out = []
    for ident, vel, var, rgba, sizes, life, texture, rotate in _PRESETS:
        out.append({
            "ID": ident, "velocity": _vec(vel), "velocityVariation": _vec(var),
            "r": float(rgba[0]), "g": float(rgba[1]), "b": float(rgba[2]), "a": float(rgba[3]),
            "sizeBegin": float(sizes[0]), "sizeEnd": float(sizes[1]), "sizeVariation": float(sizes[2]),
            "lifeTime": float(life), "textured": True, "textureID": texture,
            "fadeStyle": "FADE_OUT", "rotateStyle": rotate,
        })
    return out
