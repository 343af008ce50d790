// Encircled energy: the fraction of the light within radius r of a centre,
// from the PSF (diffraction) or from weighted ray spots (geometric), and the
// radii that hold 50 % and 80 % of it.
#pragma once

#include <cstddef>
#include <vector>

#include "diffraction/psf.h"

struct EncircledEnergy {
    std::vector<double> radius;    // increasing radii
    std::vector<double> fraction;  // of all the light, within each radius (non-decreasing)
    double r50 = 0;                // the smallest radius holding 50 %, NaN if none on the curve
    double r80 = 0;                // the same for 80 %
};

struct DiffractionEnergyOptions {
    double centreX = 0, centreY = 0;  // lambda N; the origin is the wavefront's reference point
    double maxRadius = 6;             // lambda N; clamped to the field's half-width
    double step = 1.0 / 64;           // lambda N between radii of the curve
};

// EE(r) of `psf` about the centre, as fractions of the PSF's whole energy,
// from the PSF's Fourier series against the disc's transform: exact for the
// sampled pupil's band-limited image, so it does not depend on the padding
// (any of 2 and more gives the same curve); only the pupil's sampling limits
// it (the unobstructed pupil's 83.78 % at the first dark ring to 3e-5 at 64
// samples). The 50 % and 80 % radii are interpolated linearly on the curve.
EncircledEnergy DiffractionEncircledEnergy(const Psf& psf,
                                           const DiffractionEnergyOptions& options = {});

// EE(r) of ray spots (x[i], y[i]) weighing weight[i] (all equal when
// `weight` is empty) about (centreX, centreY), in the spots' own unit:
// one curve point per spot, at its distance, holding it and every nearer one.
// Spots with a NaN coordinate are left out; r50 and r80 are the distances of
// the spots at which the fraction first reaches them.
EncircledEnergy GeometricEncircledEnergy(const std::vector<double>& x, const std::vector<double>& y,
                                         const std::vector<double>& weight, double centreX,
                                         double centreY);

// The table of the disc's transform that a diffraction curve of `psf` with
// `options` sums against: its radii against the PSF's radial frequency
// nodes. Tables are made once and shared by every later curve; the most
// recently used few are kept (KeptEnergyTables), the others made again.
struct EnergyTableKey {
    int period = 0, radii = 0, nodes = 0;  // radii 0: the curve needs none
    double step = 0;
    bool operator<(const EnergyTableKey& other) const;
};
EnergyTableKey DiffractionEnergyTable(const Psf& psf, const DiffractionEnergyOptions& options = {});
// How many tables are kept now.
std::size_t KeptEnergyTables();

// The tables of `keys` not made yet, to be made row by row ahead of the
// curves: FillRow(0 .. Rows() - 1) on any threads in any order (each row its
// own place, so the bits do not depend on them), then Publish() once. A curve
// whose table is not made makes it itself, on its own thread.
class EnergyTableWork {
  public:
    explicit EnergyTableWork(const std::vector<EnergyTableKey>& keys);
    int Rows() const { return static_cast<int>(rows_.size()); }
    void FillRow(int row);
    void Publish();

  private:
    struct Table {
        EnergyTableKey key;
        std::vector<double> values;
    };
    struct Row {
        std::size_t table;
        int m;
    };
    std::vector<Table> tables_;
    std::vector<Row> rows_;
};

// The fraction within `radius`, interpolated linearly on the curve (0 below
// its first radius, its last fraction beyond its last).
double FractionWithin(const EncircledEnergy& curve, double radius);

// The smallest radius of `curve` where the fraction reaches `fraction`,
// interpolated linearly between curve points; NaN when it never does.
double RadiusHolding(const EncircledEnergy& curve, double fraction);
