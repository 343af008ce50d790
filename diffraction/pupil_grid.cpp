// The perfect annular pupil and the grid's coordinates.
#include "diffraction/pupil_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

double PupilCoordinate(const PupilGrid& grid, int index) {
    // Samples sit at cell centres, half a pitch in from the edge: halfWidth 1 with 4 samples gives
    // pitch 0.5 and centres -0.75, -0.25, 0.25, 0.75.
    const double pitch = 2.0 * grid.halfWidth / grid.samples;
    return -grid.halfWidth + (index + 0.5) * pitch;
}

PupilGrid CircularPupil(int samples, double obscurationRatio) {
    PupilGrid grid;
    grid.samples = samples;
    grid.halfWidth = 1.0;
    // Everything starts dark and the loop lights only the annulus. The cast widens the product
    // before it could overflow int.
    grid.opdWaves.assign(static_cast<size_t>(samples) * samples,
                         std::numeric_limits<double>::quiet_NaN());
    for (int j = 0; j < samples; ++j) {
        const double y = PupilCoordinate(grid, j);
        for (int i = 0; i < samples; ++i) {
            const double x = PupilCoordinate(grid, i);
            const double r = std::sqrt(x * x + y * y);
            // With 4 samples and ratio 0, the corners (r about 1.06) stay NaN and the other 12
            // samples are lit.
            if (r <= 1.0 && r >= obscurationRatio) grid.opdWaves[j * samples + i] = 0.0;
        }
    }
    return grid;
}

int LitSamples(const PupilGrid& grid) {
    int lit = 0;
    for (double w : grid.opdWaves) lit += IsLit(w) ? 1 : 0;
    return lit;
}

double LargestPhaseStep(const PupilGrid& grid) {
    const int n = grid.samples;
    double largest = 0.0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Looking only right and down meets each neighbouring pair once. Keep largest as the
            // first argument of std::max: swapped, a NaN difference would be returned.
            const double w = grid.opdWaves[j * n + i];
            if (!IsLit(w)) continue;
            // NaN neighbours fail the comparison and count for nothing
            if (i + 1 < n) largest = std::max(largest, std::abs(grid.opdWaves[j * n + i + 1] - w));
            if (j + 1 < n)
                largest = std::max(largest, std::abs(grid.opdWaves[(j + 1) * n + i] - w));
        }
    }
    return largest;
}
