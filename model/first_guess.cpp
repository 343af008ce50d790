// The first-guess column. For mirror s, reach[s][i] is the smallest |stage-s y|
// of the fan rays i..7000 (NaN when all of them are NaN). It never decreases
// with i, and reach[s][i] <= rho exactly when some ray from i on qualifies, so
// the last qualifying ray is the end of the prefix where that holds: one
// bisection over a contiguous column instead of a scan through the fan.
#include "model/first_guess.h"

#include <cmath>

#include "model/records.h"

namespace {

constexpr int kFirstMirror = 1;
constexpr int kLastMirror = kFirstGuessMirrors;

double FanHeight(int s, int i) { return ProfileFan.rings[0][i].stages[s].position.y; }

double GuessFromIndex(int index) {
    return index < 0 ? 2 * ProfileMaxHeight : ProfileFan.rings[0][index].stages[0].position.y;
}

// The end of the prefix of rays i with reach[s][i] <= rho; a NaN entry or a
// NaN rho makes the comparison false, as in the scan.
int BisectReach(int s, double rho) {
    const double* column = Model.firstGuess.reach[s];
    int lo = -1;                   // predicate known true on 0..lo
    int hi = ProfileFan.capacity;  // predicate known false on hi..
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (column[mid] <= rho) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

int ScanFan(int s, double rho) {
    int last = -1;
    for (int i = 0; i < ProfileFan.capacity; ++i) {
        if (std::fabs(FanHeight(s, i)) <= rho) last = i;
    }
    return last;
}

}  // namespace

int LastFanRayWithin(int s, double rho) {
    const bool bisect = FirstGuessSearchMode == FirstGuessSearch::Bisection &&
                        Model.firstGuess.prepared && s >= kFirstMirror && s <= kLastMirror;
    return bisect ? BisectReach(s, rho) : ScanFan(s, rho);
}

double FirstGuessHeight(int s, double rho) { return GuessFromIndex(LastFanRayWithin(s, rho)); }

double ScanFirstGuessHeight(int s, double rho) { return GuessFromIndex(ScanFan(s, rho)); }

void PrepareFirstGuess() {
    FirstGuessColumns& columns = Model.firstGuess;
    columns.prepared = false;
    if (ProfileFan.capacity != kFanRayCount || !ProfileFan.rings[0]) return;
    for (int s = kFirstMirror; s <= kLastMirror; ++s) {
        double smallest = std::nan("");
        for (int i = kFanRayCount - 1; i >= 0; --i) {
            const double height = std::fabs(FanHeight(s, i));
            if (!std::isnan(height) && (std::isnan(smallest) || height < smallest)) {
                smallest = height;
            }
            columns.reach[s][i] = smallest;
        }
    }
    columns.prepared = true;
}
