#!/usr/bin/env python3
"""A through-focus study: the RMS radius of every bundle through F1 and F2,
the best plane of each, and the spot matrix and section of the design.

    examples/through_focus_study.py --out study/   # PNG files and a table
"""

import argparse
import pathlib

import matplotlib

import catoptrix
import catoptrix.plot


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--design", help="a design file (default: the built-in design)")
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("."))
    args = parser.parse_args()

    design = catoptrix.Design.load(args.design) if args.design else catoptrix.Design.builtin()
    scene = catoptrix.build(design)
    args.out.mkdir(parents=True, exist_ok=True)
    matplotlib.use(matplotlib.get_backend())  # MPLBACKEND=Agg draws into files
    lines = ["focus\tbundle\tfield_arcmin\tbest_offset_R\tbest_rms_R\tbracketed"]
    for focus in (1, 2):
        series = scene.through_focus(focus)
        airy = scene.focus(focus)["airy_radius"]
        for b in series["bundles"]:
            if b["has_curve"]:
                lines.append(f"F{focus}\t{b['bundle']}\t{b['field']:g}\t{b['best_offset']:.6g}\t"
                             f"{b['best_rms_radius']:.6g}\t{b['bracketed']}")
        print(f"F{focus}: Airy radius {airy:.4g} R, sweep ±{series['half_range']:.4g} R")
        catoptrix.plot.through_focus(scene, focus).savefig(args.out / f"through-focus-f{focus}.png")
    catoptrix.plot.spot_matrix(scene).savefig(args.out / "spot-matrix.png", dpi=120)
    catoptrix.plot.section(scene).savefig(args.out / "section.png", dpi=120)
    (args.out / "best-planes.tsv").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
