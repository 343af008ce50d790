// The trace is kept between paints: a window repaints when it is uncovered or
// resized, and only a moved plane or a rebuilt model changes its figures. The
// dense pupils run on the worker pool with the model build's lanes, so a
// redraw after a change takes a tenth of a second on this design.
#include "desktop/current_wavefront.h"

#include <fmt/format.h>

#include "analysis/wavefront_on_planes.h"
#include "app/app_state.h"
#include "app/design_session.h"
#include "app/early_model.h"
#include "desktop/current_planes.h"
#include "model/records.h"
#include "pipeline/scene.h"

namespace {

bool fresh = false;
WavefrontAnalysis current;

}  // namespace

void ForgetCurrentWavefront() { fresh = false; }

const WavefrontAnalysis& CurrentPlanesWavefront() {
    if (!ModelAlive) {
        current = WavefrontAnalysis{};
        fresh = false;
        return current;
    }
    if (fresh) return current;
    const double offsets[2] = {RowOffset(1), RowOffset(2)};
    current = AnalyseWavefrontOnPlanes(ModelScene(), CurrentUnits(), offsets, ModelBuild.lanes);
    fresh = true;
    return current;
}

ReportUnits CurrentUnits() { return ReportUnitsOf(SelectedDesign); }

std::string CurrentDesignCaption() { return DesignCaption(ShownDesignLabel()); }

std::string CurrentPlanesWords() {
    const LengthUnit unit = CurrentUnits().spot();
    return fmt::format("F1 {}; F2 {}", OffsetWords(RowOffset(1), unit),
                       OffsetWords(RowOffset(2), unit));
}
