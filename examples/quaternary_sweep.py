#!/usr/bin/env python3
"""Sweep the quaternary of the longer-relay design along the axis and plot the
F2 RMS radius over the field against its position.

Each position is a whole build (mirrors generated, bundles traced); the builds
run from a thread pool, one after another inside the module (the model is one
record per process), while the pool keeps the rest of the work going.

    examples/quaternary_sweep.py --out sweep/      # sweep.png and sweep.csv
"""

import argparse
import concurrent.futures
import pathlib

import matplotlib
import numpy as np

import catoptrix

HERE = pathlib.Path(__file__).resolve().parent


def f2_rms_over_field(design):
    """The largest F2 RMS radius of the five field bundles (R), or None when
    the design cannot be built."""
    try:
        stats = catoptrix.build(design).statistics(2)
    except catoptrix.DesignError:
        return None
    field = stats[stats["bundle"] >= 0]
    return float(np.nanmax(field["rms_radius"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--design", default=HERE.parent / "designs" / "long-relay.toml")
    parser.add_argument("--from", dest="start", type=float, default=1.15)
    parser.add_argument("--to", dest="stop", type=float, default=1.19)
    parser.add_argument("--steps", type=int, default=41)
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("."))
    args = parser.parse_args()

    base = catoptrix.Design.load(args.design)
    positions = np.linspace(args.start, args.stop, args.steps)
    designs = [base.replace(quaternary_z=float(z)) for z in positions]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        rms = list(pool.map(f2_rms_over_field, designs))

    built = [(z, r) for z, r in zip(positions, rms) if r is not None]
    if not built:
        raise SystemExit("no position in the sweep builds")
    best_z, best_rms = min(built, key=lambda zr: zr[1])
    here = f2_rms_over_field(base)
    print(f"quaternary_z = {base.quaternary_z}: F2 RMS over the field {here:.4g} R")
    print(f"best in the sweep: quaternary_z = {best_z:.5f}, {best_rms:.4g} R "
          f"({here / best_rms:.1f} x smaller)")

    args.out.mkdir(parents=True, exist_ok=True)
    with open(args.out / "sweep.csv", "w") as csv:
        csv.write("quaternary_z,f2_rms_over_field_R\n")
        for z, r in built:
            csv.write(f"{z!r},{r!r}\n")
    matplotlib.use(matplotlib.get_backend())  # MPLBACKEND=Agg draws into files
    import matplotlib.pyplot as plt

    figure, ax = plt.subplots(figsize=(6, 4))
    ax.semilogy([z for z, _ in built], [r for _, r in built], ".-")
    ax.axvline(base.quaternary_z, linestyle=":", label=f"{base.name}")
    ax.set_xlabel("quaternary_z (R)")
    ax.set_ylabel("largest F2 RMS radius over the field (R)")
    ax.legend()
    figure.savefig(args.out / "sweep.png", dpi=120)


if __name__ == "__main__":
    main()
