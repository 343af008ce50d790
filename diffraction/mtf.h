// The modulation transfer function of a pupil grid, tangential (frequencies
// along y, the meridional direction) and sagittal (along x), from the
// pupil's autocorrelation computed directly at whole-sample shifts: shifting
// the pupil by k samples is the frequency k / n of the cutoff 1 / (lambda N),
// so the curves run from 0 to 1 in steps of 1 / n, exactly and without
// depending on any image sampling. The diffraction limit beside each is the
// autocorrelation of the same lit samples with zero OPD, i.e. of the same
// obscured pupil.
#pragma once

#include <vector>

#include "diffraction/pupil_grid.h"

struct MtfCurves {
    std::vector<double> frequency;   // k / n for k = 0..n, in units of the cutoff 1 / (lambda N)
    std::vector<double> tangential;  // |OTF| along y, 1 at frequency 0
    std::vector<double> sagittal;    // |OTF| along x
    std::vector<double> limitTangential;  // the same obscured pupil without aberration
    std::vector<double> limitSagittal;
};

// The curves of `grid`; empty when no sample is lit.
MtfCurves ComputeMtf(const PupilGrid& grid);
