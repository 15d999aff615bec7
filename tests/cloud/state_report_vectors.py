#!/usr/bin/env python3
"""Expected bodies of the camera state reports for the scenarios of tst_devstatereports, worked
out from the report rules alone (status bytes, value conventions, presets), not from the code.

Prints one line per report: the scenario, the report path and the compact JSON body with its
keys sorted, ready to paste into the test's table.
"""

import json

# Raw ZOOM_ABSOLUTE range and identity of the simulated models.
MODELS = {
    "vuro": {"zoom": (100, 200), "is4k": False, "platform": "Hi3516DV300", "version": "1.3.8.15"},
    "vuro4k": {"zoom": (100, 400), "is4k": True, "platform": "SSC339G", "version": "2.0.4.31"},
    "sela": {"zoom": (100, 200), "is4k": False, "platform": "SSC336Q", "version": "1.1.6.9"},
    "sela4k": {"zoom": (100, 400), "is4k": True, "platform": "SSC339G", "version": "2.1.0.3"},
}

ARCSEC_PER_DEGREE = 3600


def g6(value):
    """QString::number(value, 'g', 6) for the values used here."""
    text = "%.6g" % value
    return text


def zoom_text(model, raw):
    low, high = MODELS[model]["zoom"]
    normalized = int((raw - low) * 100.0 / (high - low) + 0.5)
    r = normalized / 100.0
    return g6(3 * r + 1 if MODELS[model]["is4k"] else r + 1)


def auto_sleep(seconds):
    return "OFF" if seconds <= 0 else "%ds" % seconds


def anti_flicker(value):
    return {0: "OFF", 1: "50Hz"}.get(value, "60Hz")


def run_state(value):
    return {4: "PRIVACY", 3: "Sleep"}.get(value, "NORMAL")


def tracking(mode):
    return {0: "NORMAL", 1: "HEADROOM"}.get(mode, "MOTION")


def head(model, sn):
    return {"sn": sn, "platform": MODELS[model]["platform"], "version": MODELS[model]["version"]}


def image(s):
    out = {
        "white_balance": "AUTO" if s["wb_auto"] else "%dK" % s["wb"],
        "brightness": str(s["brightness"]),
        "contrast": "AUTO" if s["contrast_auto"] else str(s["contrast"]),
        "saturation": str(s["saturation"]),
        "sharpness": str(s["sharpness"]),
        "hue": "AUTO" if s["hue_auto"] else str(s["hue"]),
    }
    return out


def position(s):
    return str(s["pan_deg"] * ARCSEC_PER_DEGREE), str(s["tilt_deg"] * ARCSEC_PER_DEGREE)


def vuro_main(model, sn, s):
    out = head(model, sn)
    pan, tilt = position(s)
    out.update({"state": run_state(s["run"]), "tracking": "YES" if s["target_lock"] else "NO",
                "pos_z": zoom_text(model, s["zoom"]), "pos_p": pan, "pos_t": tilt, "auto_framing": "OFF"})
    return out


def vuro_presets(model, s):
    out = {}
    camera = s["camera_presets"]
    if all(p is not None for p in camera):
        for k, p in enumerate(camera):
            n = k + 1
            out["preset_%d_pos_p" % n] = g6(p["z"] / 100)
            out["preset_%d_pos_t" % n] = g6(p["y"] / 100)
            out["preset_%d_pos_z" % n] = g6(p["zoom"] / 100)
            out["preset_%d_used" % n] = p["id"] == k
        return out
    for k, p in enumerate(s["stored_presets"]):
        n = k + 1
        zoom = (p["zoom"] - 1) * 3 + 1 if MODELS[model]["is4k"] else p["zoom"]
        out["preset_%d_pos_p" % n] = g6(p["z"] / 100)
        out["preset_%d_pos_t" % n] = g6(p["y"] / 100)
        out["preset_%d_pos_z" % n] = g6(zoom)
        out["preset_%d_used" % n] = p["used"]
    return out


def vuro_ext(model, sn, s):
    out = head(model, sn)
    out.update({"auto_sleep": auto_sleep(s["sleep"]), "tracking_mode": tracking(s["track"]),
                "face_ae": bool(s["face_ae"]), "anti_flicker": anti_flicker(s["flicker"]),
                "noise_cancellation": bool(s["noise"])})
    if MODELS[model]["is4k"]:
        portrait = s["screen"] != 0
        out["hdr"] = bool(s["hdr"])
        out["landscape_or_portrait"] = "PORTRAIT" if portrait else "LANDSCAPE"
        if portrait:
            out["tracking_mode"] = "MOTION" if s["track_vertical"] else "NORMAL"
        out["auto_focus"] = bool(s["auto_focus"])
        out["face_focus"] = bool(s["auto_focus"]) and bool(s["face_focus"])
    out.update(image(s))
    boot = s["boot"]
    out.update({"init_pos_p": "%.2f" % boot["z"], "init_pos_t": "%.2f" % boot["y"],
                "init_pos_z": "%.2f" % boot["zoom"]})
    out.update(vuro_presets(model, s))
    return out


def sela_main(model, sn, s):
    out = head(model, sn)
    m, b = s["media"], s["background"]
    pan, tilt = position(s)
    out.update({
        "state": run_state(s["run"]),
        "background_enabled": m == 1,
        "background_blur": str(s["blur"]) if b == 18 else "OFF",
        "background_green_color": {0: "BLUE", 1: "GREEN"}.get(b, "OFF"),
        "background_replacement_image_index": "ON" if b == 17 else "OFF",
        "auto_framing": "ON" if m == 2 else "OFF",
        "view": "OFF" if m == 2 else "1",
        "zoom_ratio": zoom_text(model, s["zoom"]),
        "crop_cx": "OFF" if m == 2 else pan,
        "crop_cy": "OFF" if m == 2 else tilt,
        "auto_framing_size": "UPPER BODY" if s["framing_size"] else "CLOSEUP",
    })
    return out


def sela_ext(model, sn, s):
    out = head(model, sn)
    out.update({
        "auto_sleep": auto_sleep(s["sleep"]), "face_ae": bool(s["face_ae"]),
        "anti_flicker": anti_flicker(s["flicker"]), "noise_cancellation": bool(s["noise"]),
        "hdr": bool(s["hdr"]), "auto_focus": bool(s["auto_focus"]),
        "face_focus": bool(s["auto_focus"]) and bool(s["face_focus"]),
        "screen_mode": "PORTRAIT" if s["screen"] else "LANDSCAPE",
    })
    out.update(image(s))
    return out


DEFAULT_IMAGE = {"wb_auto": 1, "wb": 4600, "brightness": 0, "contrast_auto": 0, "contrast": 50,
                 "saturation": 64, "sharpness": 50, "hue_auto": 0, "hue": 0}
NO_PRESETS = [{"z": 0, "y": 0, "zoom": 1.0, "used": False}] * 3

SCENARIOS = [
    ("vuro", "VURO00000001", dict(DEFAULT_IMAGE, **{
        "run": 3, "target_lock": 1, "zoom": 150, "pan_deg": 10, "tilt_deg": -5, "sleep": 300,
        "track": 1, "face_ae": 1, "flicker": 2, "noise": 0, "hdr": 1, "screen": 0,
        "wb_auto": 0, "wb": 5000, "brightness": -10, "contrast_auto": 1, "saturation": 70,
        "sharpness": 30, "hue": 15,
        "boot": {"y": -12.5, "z": 30.25, "zoom": 1.75},
        "camera_presets": [{"id": 0, "y": -300, "z": 1250, "zoom": 150}, {"id": 255, "y": 0, "z": 0, "zoom": 0},
                           {"id": 2, "y": 100, "z": -200, "zoom": 200}],
        "stored_presets": NO_PRESETS})),
    ("vuro4k", "VURO4K0000001", dict(DEFAULT_IMAGE, **{
        "run": 1, "target_lock": 0, "zoom": 400, "pan_deg": 0, "tilt_deg": 0, "sleep": -1,
        "track": 1, "track_vertical": 0, "face_ae": 0, "flicker": 1, "noise": 1, "hdr": 1, "screen": 1,
        "auto_focus": 1, "face_focus": 1,
        "boot": {"y": 0, "z": 0, "zoom": 1.0},
        "camera_presets": [{"id": 0, "y": 0, "z": 0, "zoom": 100}, {"id": 1, "y": 0, "z": 0, "zoom": 100}, None],
        "stored_presets": [{"z": 1250, "y": -300, "zoom": 1.5, "used": True},
                           {"z": 0, "y": 0, "zoom": 1.0, "used": False},
                           {"z": -75, "y": 50, "zoom": 2.0, "used": True}]})),
    ("sela", "SELA00000001", dict(DEFAULT_IMAGE, **{
        "run": 4, "media": 1, "background": 18, "blur": 40, "zoom": 100, "pan_deg": -20, "tilt_deg": 7,
        "framing_size": 1, "sleep": 600, "face_ae": 0, "flicker": 0, "noise": 1, "hdr": 1,
        "auto_focus": 1, "face_focus": 0, "screen": 1})),
    ("sela4k", "SELA4K0000001", dict(DEFAULT_IMAGE, **{
        "run": 1, "media": 2, "background": 0, "blur": 0, "zoom": 250, "pan_deg": 0, "tilt_deg": 0,
        "framing_size": 0, "sleep": 0, "face_ae": 1, "flicker": 1, "noise": 0, "hdr": 0,
        "auto_focus": 0, "face_focus": 1, "screen": 0})),
]


def main():
    for model, sn, settings in SCENARIOS:
        main_body, ext_body = (vuro_main, vuro_ext) if model.startswith("vuro") else (sela_main, sela_ext)
        for kind, build in (("main_status", main_body), ("ext_status", ext_body)):
            body = build(model, sn, settings)
            print(model, "dev/%s/%s/submit" % (model, kind), json.dumps(body, sort_keys=True, separators=(",", ":")))


if __name__ == "__main__":
    main()
