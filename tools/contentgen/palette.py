"""The 40-colour palette every picture is drawn from (plus alpha), and the
player colour ramps (shade, base, light)."""

_HEX = {
    "K0": "0b0b14", "K1": "1b1c2e", "K2": "2b2d4a", "K3": "45476e", "K4": "6b6f9c",
    "K5": "a3a8c8", "K6": "e8ecf5", "W0": "ffffff",
    "R0": "5c1a22", "R1": "a8283a", "R2": "e8464f", "R3": "ff8a7a",
    "O0": "7a3b12", "O1": "c2661f", "O2": "f29a38",
    "Y0": "8a6a12", "Y1": "e0b020", "Y2": "ffe066", "Y3": "fff4b0",
    "G0": "1e4a2a", "G1": "2f7d3a", "G2": "5cbf4a", "G3": "aee57a",
    "C0": "14475c", "C1": "1f86a8", "C2": "45c8e6", "C3": "a8f0ff",
    "B0": "1e2f7a", "B1": "3a5fd0", "B2": "7aa2ff",
    "P0": "3d1f5c", "P1": "7a3fa8", "P2": "c27ae6",
    "S0": "5a4632", "S1": "b08850", "S2": "e0c080", "S3": "f5e2b0",
    "M0": "4a5a5e", "M1": "8fa5a8", "M2": "cfe0de",
}

PAL = {k: (int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16), 255) for k, v in _HEX.items()}
CLEAR = (0, 0, 0, 0)


def c(name, alpha=255):
    r, g, b, _ = PAL[name]
    return (r, g, b, alpha)


def mix(a, b, t=0.5):
    """The blend of two colours (used sparingly: the dead player's grey body)."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (a[3],)


PLAYER_RAMPS = [("R0", "R1", "R2"), ("B0", "B1", "B2"), ("G0", "G1", "G2"), ("Y0", "Y1", "Y2")]
