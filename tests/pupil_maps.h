// OPD maps for the diffraction tests, written from the aberrations'
// textbook forms on the grid's lit samples.
#pragma once

#include <functional>

#include "diffraction/pupil_grid.h"

// `grid` with opd(x, y) (unit-disc coordinates) on its lit samples.
inline PupilGrid WithOpd(PupilGrid grid, const std::function<double(double x, double y)>& opd) {
    const int n = grid.samples;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double& w = grid.opdWaves[j * n + i];
            if (!IsLit(w)) continue;
            w = opd(PupilCoordinate(grid, i) / grid.halfWidth,
                    PupilCoordinate(grid, j) / grid.halfWidth);
        }
    }
    return grid;
}

// Defocus as the Seidel term W20 rho^2, W20 in waves at the rim.
inline PupilGrid Defocused(const PupilGrid& grid, double w20) {
    return WithOpd(grid, [w20](double x, double y) { return w20 * (x * x + y * y); });
}
