#!/usr/bin/env python3
"""Strehl ratio and RMS wavefront against field angle at F1 and F2, and the
F2 MTF of the widest field bundle against its diffraction limit.

The wavefront analysis takes the five field bundles and, with --field-samples,
more angles evenly between 0 and the largest, so that the curves are drawn
through more than five points.

    examples/strehl_across_field.py --out field/   # strehl-field.png, mtf-f2.png, strehl-field.tsv
"""

import argparse
import pathlib

import matplotlib
import matplotlib.pyplot as plt

import catoptrix


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--design", help="a design file (default: the built-in design)")
    parser.add_argument("--field-samples", type=int, default=7)
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("."))
    args = parser.parse_args()

    design = catoptrix.Design.load(args.design) if args.design else catoptrix.Design.builtin()
    scene = catoptrix.build(design)
    figures = scene.wavefront(field_samples=args.field_samples)
    args.out.mkdir(parents=True, exist_ok=True)
    matplotlib.use(matplotlib.get_backend())  # MPLBACKEND=Agg draws into files
    caption = (f"{design.name or design.source}, λ {figures['wavelengthNm']:g} nm, "
               f"R {figures['scaleMm']:g} mm, {figures['pupilSamples']}² pupil")

    lines = ["focus\tfield_arcmin\tbundle\tstrehl\trms_waves\tmarechal"]
    figure, (strehl_axes, rms_axes) = plt.subplots(1, 2, figsize=(10, 4), layout="constrained")
    for focus in ("F1", "F2"):
        fields = figures[focus]["fields"]
        angles = [f["fieldAngleArcmin"] for f in fields]
        strehl_axes.plot(angles, [f["strehl"] for f in fields], "o-", label=focus)
        rms_axes.plot(angles, [f["rmsWaves"] for f in fields], "o-", label=focus)
        for f in fields:
            lines.append(f"{focus}\t{f['fieldAngleArcmin']:.6g}\t{f['bundle']}\t"
                         f"{f['strehl']:.6g}\t{f['rmsWaves']:.6g}\t{f['marechalStrehl']:.6g}")
    strehl_axes.set(xlabel="field angle [arcmin]", ylabel="Strehl ratio", ylim=(0, 1.05))
    rms_axes.set(xlabel="field angle [arcmin]", ylabel="RMS wavefront [waves]", yscale="log")
    for axes in (strehl_axes, rms_axes):
        axes.grid(True, alpha=0.3)
        axes.legend()
    figure.suptitle(caption, fontsize=9)
    figure.savefig(args.out / "strehl-field.png", dpi=120)

    widest = max(f["bundle"] for f in figures["F2"]["fields"] if "psf" in f)
    mtf = scene.mtf(2, widest)
    figure, axes = plt.subplots(figsize=(6, 4), layout="constrained")
    axes.plot(mtf["frequency_per_mm"], mtf["tangential"], label="tangential")
    axes.plot(mtf["frequency_per_mm"], mtf["sagittal"], "--", label="sagittal")
    # Off axis the blocked part of the pupil is no longer round: each
    # direction has its own limit.
    axes.plot(mtf["frequency_per_mm"], mtf["limit_tangential"], ":", color="C0",
              label="limit, tangential")
    axes.plot(mtf["frequency_per_mm"], mtf["limit_sagittal"], ":", color="C1",
              label="limit, sagittal")
    axes.set(xlabel="spatial frequency [cycles/mm]", ylabel="MTF", ylim=(0, 1.02),
             title=f"F2, bundle {widest}: {caption}")
    axes.title.set_fontsize(8)
    axes.grid(True, alpha=0.3)
    axes.legend()
    figure.savefig(args.out / "mtf-f2.png", dpi=120)

    (args.out / "strehl-field.tsv").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
