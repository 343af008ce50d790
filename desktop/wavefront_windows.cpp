// Both windows draw the report tool's wavefront pictures from the analysis
// on the current planes (current_wavefront.h): the same records, the same
// figure code, so the window, its saved files and `catoptrix-report
// --wavefront` agree figure for figure on the same planes.
#include "desktop/wavefront_windows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/stacked_figure.h"
#include "analysis/wavefront_figures.h"
#include "app/app_state.h"
#include "desktop/current_planes.h"
#include "desktop/current_wavefront.h"
#include "desktop/figure_window.h"
#include "model/constants.h"

namespace {

// The named pictures of `wavefront`, in the order of `names`.
std::vector<FigurePage> Pictures(const WavefrontAnalysis& wavefront,
                                 const std::vector<std::string>& names) {
    // Not const, because the chosen pages are moved out of it; a name should therefore appear only
    // once in the request.
    std::vector<NamedFigure> all =
        WavefrontFigures(wavefront, CurrentUnits(), CurrentDesignCaption());
    std::vector<FigurePage> pages;
    // A name without a matching figure is skipped silently, so the result can be shorter than the
    // request and a caller that indexes it must check its size.
    for (const std::string& name : names) {
        for (NamedFigure& f : all) {
            if (f.name == name) pages.push_back(std::move(f.page));
        }
    }
    return pages;
}

FigurePage NoFigure() { return {0.0, 0.0, nullptr}; }

// Between figures side by side: room for a heading that names a design by a
// long label to run past its own figure's width.
constexpr double kGap = 60.0;

// Seventeen digits: a pasted figure reads back to the double it was.
std::string Exact(double value) { return fmt::format("{:.17g}", value); }

QString PlanesHeading(const WavefrontAnalysis& w) {
    // The analysis may be untraced even while a model exists, so both are tested before its
    // numbers are quoted.
    if (!ModelAlive || !w.traced) return "No model to analyse.";
    return QString::fromStdString(fmt::format("{}; λ = {:g} nm at R = {:g} mm, dense pupil {} × {}",
                                              CurrentPlanesWords(), w.wavelengthNm, w.scaleMm,
                                              w.pupilSamples, w.pupilSamples));
}

class WavefrontWindow : public FigureWindow {
  public:
    WavefrontWindow() : FigureWindow("Wavefront") { Finish(QSize(1240, 560)); }

    FigurePage Figure() const override {
        const WavefrontAnalysis& w = CurrentPlanesWavefront();
        if (!w.traced) return NoFigure();
        // F1 stands on the left; if one of the two maps is missing, the other is shown alone.
        return SideBySideFigure(Pictures(w, {"opd-map-F1", "opd-map-F2"}), kGap);
    }

    QString FiguresText() const override {
        const WavefrontAnalysis& w = CurrentPlanesWavefront();
        std::string text =
            "focus\tfield (arcmin)\tbundle\tlit\tblocked\tRMS (waves)\tPV (waves)\t"
            "RMS without tilt (waves)\tPV without tilt (waves)\tStrehl\tMarechal\t"
            "plane offset (R)\n";
        // One row for each field of each focus. The twelve values must keep the order of the
        // header above; angles are turned from degrees into arcminutes, so 0.25 degrees is written
        // as 15.
        for (const FocusWavefront& f : w.focus) {
            for (const FieldWavefront& fw : f.fields) {
                text +=
                    fmt::format("F{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", f.index,
                                Exact(fw.field.thetaDegrees * kArcminPerDegree), fw.field.bundle,
                                fw.reached, fw.blocked, Exact(fw.rmsWaves), Exact(fw.pvWaves),
                                Exact(fw.rmsNoTiltWaves), Exact(fw.pvNoTiltWaves), Exact(fw.strehl),
                                Exact(fw.marechal), Exact(RowOffset(f.index)));
            }
        }
        return QString::fromStdString(text);
    }

    QString Heading() const override { return PlanesHeading(CurrentPlanesWavefront()); }
};

// The box is the window's only state of its own. Each entry carries a key made of focus and
// bundle; FocusChosen and Chosen decode it, and the figure and the copied text are both built from
// their results.
class PsfMtfWindow : public FigureWindow {
  public:
    PsfMtfWindow() : FigureWindow("PSF and MTF") {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("bundle"));
        bundle_ = new QComboBox;
        ListBundles();
        // F2's outermost field first: the final image where it lies furthest
        // from the diffraction limit.
        bundle_->setCurrentIndex(bundle_->count() - 1);
        bundle_->setFocusPolicy(Qt::NoFocus);
        // Connected only after the box is filled and its first choice made, so that neither step
        // calls Refresh on a window still being built.
        connect(bundle_, &QComboBox::currentIndexChanged, [this] { Refresh(); });
        row->addWidget(bundle_);
        row->addStretch(1);
        controls->addLayout(row);
        Finish(QSize(1180, 760));
    }

    FigurePage Figure() const override {
        const WavefrontAnalysis chosen = Chosen();
        const int focus = FocusChosen();
        // Chosen leaves no field when the selected bundle is not in the analysis, and then there
        // is nothing to draw.
        if (!chosen.traced || chosen.focus[focus - 1].fields.empty()) return NoFigure();
        const std::string f = fmt::format("F{}", focus);
        const std::vector<FigurePage> pages =
            Pictures(chosen, {"psf-" + f, "mtf-" + f, "encircled-energy-" + f});
        // Pictures drops names it cannot find, and the line below indexes all three pages.
        if (pages.size() != 3) return NoFigure();
        // The PSF stands on the left, with the MTF above the encircled energy on its right.
        return SideBySideFigure({pages[0], StackedFigure({pages[1], pages[2]})}, kGap);
    }

    QString FiguresText() const override {
        const WavefrontAnalysis chosen = Chosen();
        const int focus = FocusChosen();
        std::string text;
        // Chosen has cut this list down to the selected bundle, so the headers inside the loop are
        // written once for it; with no match the text is empty.
        for (const FieldWavefront& fw : chosen.focus[focus - 1].fields) {
            // Turns cycles per R into cycles per mm: with R = 2000 mm, 100000 cycles/R become 50
            // cycles/mm. A scale that is not positive gives zeros instead of a division by zero.
            const double perMm = chosen.scaleMm > 0.0 ? 1.0 / chosen.scaleMm : 0.0;
            text +=
                "focus\tfield (arcmin)\tbundle\tStrehl\tdiffraction r50 (R)\t"
                "diffraction r80 (R)\tgeometric r50 (R)\tgeometric r80 (R)\tplane offset (R)\n";
            text += fmt::format("F{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", focus,
                                Exact(fw.field.thetaDegrees * kArcminPerDegree), fw.field.bundle,
                                Exact(fw.strehl), Exact(fw.diffractionEnergy.r50),
                                Exact(fw.diffractionEnergy.r80), Exact(fw.geometricEnergy.r50),
                                Exact(fw.geometricEnergy.r80), Exact(RowOffset(focus)));
            text +=
                "\nfrequency (cycles/R)\tfrequency (cycles/mm)\ttangential\tsagittal\t"
                "limit tangential\tlimit sagittal\n";
            const MtfFigures& m = fw.mtf;
            // The frequency list sets the number of rows, so the four MTF curves must be at least
            // as long.
            for (size_t k = 0; k < m.frequency.size(); ++k) {
                text += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", Exact(m.frequency[k]),
                                    Exact(m.frequency[k] * perMm), Exact(m.tangential[k]),
                                    Exact(m.sagittal[k]), Exact(m.limitTangential[k]),
                                    Exact(m.limitSagittal[k]));
            }
        }
        return QString::fromStdString(text);
    }

    QString Heading() const override { return PlanesHeading(CurrentPlanesWavefront()); }

    // A changed design may have moved the field angles: the box names them
    // afresh and keeps its bundle.
    void Refresh() override {
        // The list comes first, because the base class's refresh draws from the box's current key.
        ListBundles();
        FigureWindow::Refresh();
    }

  private:
    // Every field bundle at each focus, by its field angle, as the box lists
    // it; the box is filled again only when that list changed.
    void ListBundles() {
        QStringList names;
        QList<int> keys;
        const WavefrontAnalysis& w = CurrentPlanesWavefront();
        for (const FocusWavefront& f : w.focus) {
            for (const FieldWavefront& fw : f.fields) {
                // Only detailed fields can be chosen, and Chosen applies the same test.
                if (!fw.detailed) continue;
                names.push_back(QString::fromStdString(
                    fmt::format("F{}, {} field", f.index, FieldLabel(fw.field.thetaDegrees))));
                // Focus and bundle share one number: bundle 3 at F2 becomes 203, read back as 203
                // / 100 = 2 and 203 % 100 = 3. This holds for bundle numbers from 0 to 99.
                keys.push_back(f.index * 100 + fw.field.bundle);
            }
        }
        QStringList shown;
        for (int i = 0; i < bundle_->count(); ++i) shown.push_back(bundle_->itemText(i));
        // An empty list leaves the old entries in place, so the user's choice survives a spell
        // without a traced model.
        if (names.isEmpty() || names == shown) return;
        const QVariant chosen = bundle_->currentData();
        // Clearing and filling change the current index; unblocked, that signal would call
        // Refresh, which comes back into this function with the box half filled.
        const QSignalBlocker quiet(bundle_);
        bundle_->clear();
        for (int i = 0; i < names.size(); ++i) bundle_->addItem(names[i], keys[i]);
        const int again = bundle_->findData(chosen);
        // If the earlier key is gone, the box stays on its first entry, which Qt selects when an
        // item is added to an empty box.
        if (again >= 0) bundle_->setCurrentIndex(again);
    }

    int FocusChosen() const {
        const int data = bundle_->currentData().toInt();
        // Yields only 1 or 2, so focus - 1 is a valid index even for an empty box, whose missing
        // data reads as 0 and gives 2.
        return data / 100 == 1 ? 1 : 2;
    }
    // The analysis with the chosen bundle as the only field of its focus.
    WavefrontAnalysis Chosen() const {
        // A copy, because fields are removed and moved out of it below, while the other window
        // reads the full analysis. The other focus keeps all its fields.
        WavefrontAnalysis w = CurrentPlanesWavefront();
        const int data = bundle_->currentData().toInt();
        FocusWavefront& focus = w.focus[FocusChosen() - 1];
        std::vector<FieldWavefront> kept;
        for (FieldWavefront& fw : focus.fields) {
            if (fw.detailed && fw.field.bundle == data % 100) kept.push_back(std::move(fw));
        }
        focus.fields = std::move(kept);
        return w;
    }

    QComboBox* bundle_ = nullptr;
};

QPointer<WavefrontWindow> wavefrontWindow;
QPointer<PsfMtfWindow> psfMtfWindow;

// Takes the pointer by reference so that a newly made window is remembered and the next call
// raises it instead of making a second one.
template <typename Window>
void Open(QPointer<Window>& window) {
    if (!window) window = new Window;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void OpenWavefrontWindow() { Open(wavefrontWindow); }
void OpenPsfMtfWindow() { Open(psfMtfWindow); }

void RefreshWavefrontWindows() {
    // Must come before the refreshes, or the windows would draw the old analysis again. It runs
    // even with both closed, so that a window opened later does not start from outdated planes.
    ForgetCurrentWavefront();
    if (wavefrontWindow) wavefrontWindow->Refresh();
    if (psfMtfWindow) psfMtfWindow->Refresh();
}
