"""Plots of a Scene through matplotlib (an optional extra: python3-matplotlib).

Each function draws the figures the Scene holds, the report tool's own, and
returns the matplotlib Figure; pass ``figure=`` to draw into one of yours.
Lengths on the axes are in R, the primary's radius of curvature.
"""

import math

import numpy as np

FOCI = (1, 2)


def _pyplot():
    try:
        import matplotlib.pyplot as plt
    except ImportError as error:  # the plots are an extra
        raise ImportError("catoptrix.plot needs matplotlib (python3-matplotlib)") from error
    return plt


def _bundle_label(bundle, field):
    return "display bundle" if bundle < 0 else f"{field:g}′ field"


def spot_matrix(scene, figure=None):
    """The spots of every bundle at F1 (top row) and F2 (bottom row), each panel
    centred on its centroid at one scale per row, with its Airy circle, as the
    report tool's spot matrix lays them out."""
    plt = _pyplot()
    rows = [scene.statistics(f) for f in FOCI]
    if len(rows[0]) == 0:
        raise ValueError("the scene has no bundles (pattern 0)")
    columns = len(rows[0])
    figure = figure or plt.figure(figsize=(2.2 * columns, 5.0))
    axes = figure.subplots(2, columns, squeeze=False)
    for r, focus in enumerate(FOCI):
        spots = scene.spots(focus)
        stats = rows[r]
        airy = scene.focus(focus)["airy_radius"]
        # One scale per row: the largest geometric radius or the Airy radius.
        radii = [s for s in stats["geometric_radius"] if not math.isnan(s)]
        half = 1.12 * max(radii + [airy])
        for c, row in enumerate(stats):
            ax = axes[r][c]
            mine = spots[spots["bundle"] == row["bundle"]]
            cx = 0.0 if math.isnan(row["centroid_x"]) else row["centroid_x"]
            cy = 0.0 if math.isnan(row["centroid_y"]) else row["centroid_y"]
            ax.plot(mine["x"] - cx, mine["y"] - cy, ".", markersize=2)
            t = np.linspace(0.0, 2.0 * math.pi, 129)
            ax.plot(airy * np.cos(t), airy * np.sin(t), "-", linewidth=0.8)
            ax.set_xlim(-half, half)
            ax.set_ylim(-half, half)
            ax.set_aspect("equal")
            ax.set_xticks([])
            ax.set_yticks([])
            ax.set_title(f"F{focus} {_bundle_label(row['bundle'], row['field'])}", fontsize=8)
            if row["spots"] == 0:
                ax.set_xlabel("no spots", fontsize=7)
            else:
                ax.set_xlabel(f"RMS {row['rms_in_airy']:.3g} Airy", fontsize=7)
    return figure


def through_focus(scene, focus=2, figure=None, **sweep):
    """The RMS radius of each bundle through F1 or F2 against the plane's
    offset from nominal, with the Airy radius; ``sweep`` as Scene.through_focus."""
    plt = _pyplot()
    series = scene.through_focus(focus, **sweep)
    figure = figure or plt.figure(figsize=(6.0, 4.0))
    ax = figure.subplots()
    for b in series["bundles"]:
        if b["has_curve"]:
            ax.plot(series["offsets"], b["rms_radius"], label=_bundle_label(b["bundle"], b["field"]))
    ax.axhline(scene.focus(focus)["airy_radius"], linestyle="--", linewidth=0.8, label="Airy radius")
    ax.set_xlabel("plane − nominal plane (R)")
    ax.set_ylabel("RMS radius (R)")
    ax.set_title(f"Through focus at F{focus}")
    ax.legend(fontsize=7)
    return figure


def section(scene, figure=None):
    """The meridional section of the four mirrors, to scale, from the profiles
    the design rays trace on them (both sides of the axis)."""
    plt = _pyplot()
    figure = figure or plt.figure(figsize=(6.0, 4.0))
    ax = figure.subplots()
    names = {1: "primary", 2: "secondary", 3: "tertiary", 4: "quaternary"}
    for s in scene.surfaces:
        line, = ax.plot(s["profile_z"], s["profile_y"], label=names[s["index"]])
        ax.plot(s["profile_z"], -s["profile_y"], color=line.get_color())
    for focus in FOCI:
        ax.axvline(scene.focus(focus)["plane_z"], linestyle=":", linewidth=0.8)
    ax.set_aspect("equal")
    ax.set_xlabel("z (R, from the primary's centre of curvature)")
    ax.set_ylabel("y (R)")
    ax.legend(fontsize=7)
    return figure
