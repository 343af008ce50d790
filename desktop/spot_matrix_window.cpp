// The matrix is described afresh at every paint from the model as it stands
// and drawn by the analysis figure code through a painter canvas, so the
// window, its saved SVG and the report tool's figure are one drawing.
#include "desktop/spot_matrix_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/cairo_canvas.h"
#include "analysis/spot_analysis.h"
#include "analysis/spot_matrix_figure.h"
#include "analysis/units.h"
#include "app/app_state.h"
#include "app/spot_window.h"
#include "desktop/current_planes.h"
#include "desktop/figure_window.h"
#include "desktop/plain_message.h"
#include "desktop/screen_fit.h"
#include "model/records.h"
#include "spot/spot_statistics.h"
#include "spot/spot_view.h"
#include "spot/through_focus.h"

namespace {

// The figures of every panel as tab-separated text, a row a panel, for a
// spreadsheet (and for anyone who wants the numbers behind the picture).
void CopyFigures(const double steps[2]) {
    // With no model the clipboard keeps what it held before.
    if (!ModelAlive) return;
    const SpotMatrix m = CurrentPlanesMatrix();
    // Panels are named by their index, so this list has to run in the same order as the panels of
    // each row.
    const std::vector<SpotBundle> bundles = SpotBundles(ModelScene());
    QString text =
        "focus\tbundle\toffset (R)\tstep (R)\trays\tspots\tRMS (R)\tGEO (R)\tRMS (Airy)\t"
        "GEO (Airy)\tAiry radius (R)\n";
    // The row index i also picks the step, so steps[0] must belong to kFoci[0]; the caller passes
    // the steps of F1 and then F2.
    for (int i = 0; i < 2; ++i) {
        const int focus = kFoci[i];
        for (size_t j = 0; j < m.rows[i].panels.size(); ++j) {
            const SpotStatistics& s = m.rows[i].panels[j].statistics;
            text += QString::fromStdString(fmt::format(
                "{}\t{}\t{:.6g}\t{:.6g}\t{}\t{}\t{:.6g}\t{:.6g}\t{:.6g}\t{:.6g}\t{:.6g}\n",
                FocusName(focus), BundleName(bundles[j]), RowOffset(focus), steps[i], s.rays,
                s.spots, s.rmsRadius, s.geometricRadius, s.rmsInAiry, s.geometricInAiry,
                s.airyRadius));
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

// The figure, as large as the area allows, on white.
class MatrixView : public QWidget {
  public:
    // The minimum size reaches the window through its layout, and FitOnScreen needs the window's
    // minimum to judge whether a strip beside the spot windows is large enough.
    MatrixView() {
        setMinimumSize(480, 240);
        setAutoFillBackground(false);
    }
    // The one drawing path for screen, saved picture and print: each call builds the figure again
    // from the current planes, so nothing drawn here can be stale. Without a model it draws an
    // empty page of zero size.
    void Draw(QPainter& painter, const QRectF& area) const {
        DrawPageInArea(painter, area,
                       ModelAlive ? CurrentPlanesFigure() : FigurePage{0.0, 0.0, nullptr});
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Draw(painter, rect());
    }
};

// The window keeps no plane offsets of its own. Its controls write them with SetRowOffset, and
// Refresh reads them back with RowOffset, so changes made elsewhere show up in the same way. What
// it does hold is the step and the best-focus bundle chosen for each row.
class SpotMatrixWindow : public QWidget {
  public:
    SpotMatrixWindow() {
        setWindowTitle("Spot Matrix");
        // Closing destroys the window, so the next opening builds a new one with the default step
        // and bundle; the plane offsets are held outside it and are not reset here.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 0, 6, 6);
        layout->setMenuBar(BuildMenuBar());
        auto* controls = new QGridLayout;
        // The rows must exist before Refresh runs, since it writes to their labels.
        for (int i = 0; i < 2; ++i) AddRowControls(controls, i, kFoci[i]);
        layout->addLayout(controls);
        view = new MatrixView;
        layout->addWidget(view, 1);
        setFocusPolicy(Qt::StrongFocus);
        // As large as the figure wants, within the screen.
        FitOnScreen(this, QSize(1180, 760));
        // Comes last because it needs both the labels and the view; the offset labels are blank
        // until this call.
        Refresh();
    }

    // Has to follow every change of a row offset, as SetRowOffset is not relied on here to redraw
    // this window. The repaint is only scheduled, so several calls in a row can end in a single
    // paint.
    void Refresh() {
        for (int i = 0; i < 2; ++i)
            offsetLabels[i]->setText(
                QString::fromStdString(OffsetWords(RowOffset(kFoci[i]), ReportUnits().spot())));
        view->update();
    }

  private:
    // Runs before the row controls and the view are made, so the actions may reach those members
    // only when triggered, not while the menu is being built.
    QMenuBar* BuildMenuBar() {
        auto* bar = new QMenuBar(this);
        QMenu* file = bar->addMenu("File");
        file->addAction("Print", [this] { Print(); });
        file->addSeparator();
        file->addAction("Close", [this] { close(); });
        file->addSeparator();
        QAction* save = file->addAction("Save Picture\u2026", [this] { SavePicture(); });
        save->setShortcut(QKeySequence("Ctrl+S"));
        QMenu* edit = bar->addMenu("Edit");
        QAction* copy = edit->addAction("Copy Figures", [this] {
            // Read at the moment of copying, in the order F1, F2 that CopyFigures expects for its
            // rows.
            const double now[2] = {StepOf(1), StepOf(2)};
            CopyFigures(now);
        });
        copy->setShortcut(QKeySequence("Ctrl+C"));
        // The rows' planes from the keyboard: F2 as in its spot window (Up,
        // Down), F1 with Shift.
        QMenu* planes = bar->addMenu("Planes");
        // The actions outlive this loop, so they capture focus by value; a reference would dangle.
        for (int focus : {2, 1}) {
            const QString shift = focus == 1 ? "Shift+" : "";
            const QString name = FocusName(focus);
            QAction* up = planes->addAction(name + " a step inside the focus",
                                            [this, focus] { Step(focus, -1); });
            up->setShortcut(QKeySequence(shift + "Up"));
            QAction* down = planes->addAction(name + " a step beyond the focus",
                                              [this, focus] { Step(focus, +1); });
            down->setShortcut(QKeySequence(shift + "Down"));
            QAction* nominal = planes->addAction(name + " at the nominal plane", [this, focus] {
                SetRowOffset(focus, 0.0);
                Refresh();
            });
            nominal->setShortcut(QKeySequence(shift + "N"));
            QAction* best =
                planes->addAction(name + " at best focus", [this, focus] { BestFocus(focus); });
            best->setShortcut(QKeySequence(shift + "B"));
            planes->addSeparator();
        }
        return bar;
    }

    // Reads the step from the item's data rather than from its text, which is rounded and carries
    // a unit.
    double StepOf(int focus) const { return steps[focus - 1]->currentData().toDouble(); }

    // Moves relative to the present offset, with no limit applied here. From 0 with a step of 0.5,
    // two steps beyond give 1.0 and one step inside then gives 0.5.
    void Step(int focus, int direction) {
        SetRowOffset(focus, RowOffset(focus) + direction * StepOf(focus));
        Refresh();
    }

    void AddRowControls(QGridLayout* grid, int i, int focus) {
        grid->addWidget(new QLabel(QString("<b>%1</b>").arg(FocusName(focus))), 2 * i, 0);
        offsetLabels[i] = new QLabel;
        offsetLabels[i]->setMinimumWidth(260);
        grid->addWidget(offsetLabels[i], 2 * i, 1, 1, 6);
        grid->addWidget(new QLabel("step"), 2 * i + 1, 1);
        auto* step = new QComboBox;
        steps[i] = step;
        // Steps in tenths of the sweep's step up to ten sweep steps; the sweep
        // step (a fifth of a diffraction depth of focus) is the default.
        const double sweepStep = DefaultFocusSweep(focus).step;
        // The text is for reading only; the item's data keeps the unrounded step in the unit of
        // the row offsets.
        for (double factor : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0})
            step->addItem(
                QString::fromStdString(FormatLength(factor * sweepStep, ReportUnits().spot())),
                factor * sweepStep);
        // Index 3 is the factor 1.0, so a factor inserted ahead of it would change the default
        // step.
        step->setCurrentIndex(3);
        grid->addWidget(step, 2 * i + 1, 2);
        auto* minus = new QPushButton("\u2212 step");
        auto* plus = new QPushButton("+ step");
        auto* nominal = new QPushButton("Nominal");
        connect(minus, &QPushButton::clicked, [this, focus] { Step(focus, -1); });
        connect(plus, &QPushButton::clicked, [this, focus] { Step(focus, +1); });
        connect(nominal, &QPushButton::clicked, [this, focus] {
            SetRowOffset(focus, 0.0);
            Refresh();
        });
        grid->addWidget(minus, 2 * i + 1, 3);
        grid->addWidget(plus, 2 * i + 1, 4);
        grid->addWidget(nominal, 2 * i, 7);
        auto* bundle = new QComboBox;
        bestBundles[i] = bundle;
        // The item's data is the bundle's own number, not its position, and BestFocus searches by
        // that number.
        for (const SpotBundle& b : SpotBundles(ModelScene()))
            bundle->addItem(QString::fromStdString(BundleName(b)), b.bundle);
        // The outermost field first: its best plane lies off the nominal one
        // by the field's curvature, where the display and on-axis bundles
        // find theirs on it to rounding, so Best focus moves at the first try.
        bundle->setCurrentIndex(bundle->count() - 1);
        auto* best = new QPushButton("Best focus");
        best->setToolTip("Moves the row to the plane of smallest RMS radius of the chosen bundle");
        connect(best, &QPushButton::clicked, [this, focus] { BestFocus(focus); });
        grid->addWidget(best, 2 * i + 1, 5);
        grid->addWidget(new QLabel("for"), 2 * i + 1, 6);
        grid->addWidget(bundle, 2 * i + 1, 7);
        grid->setColumnStretch(8, 1);
        // The keys belong to the window's shortcuts, not to a focused control.
        for (QWidget* w : std::initializer_list<QWidget*>{step, minus, plus, nominal, best, bundle})
            w->setFocusPolicy(Qt::NoFocus);
    }

    // Sweeps the chosen bundle about the nominal plane, not about the present offset, so a second
    // press lands on the same plane as long as the model and the bundle are unchanged.
    void BestFocus(int focus) {
        if (!ModelAlive) return;
        const int bundle = bestBundles[focus - 1]->currentData().toInt();
        // The bundles are listed afresh because the model may have changed since the box was
        // filled; if the chosen number is gone, the loop ends and the row stays where it is.
        for (const SpotBundle& b : SpotBundles(ModelScene())) {
            if (b.bundle != bundle) continue;
            const ThroughFocusCurve curve =
                SweepFocus(*b.table, focus, NominalPlane(focus), DefaultFocusSweep(focus));
            // Has to come before curve.best is used: a sweep without samples has no best plane,
            // and the row must not move.
            if (curve.samples.empty()) {
                ShowPlainMessage(this, QMessageBox::Information, "Spot Matrix",
                                 QString::fromStdString(BundleName(b)) +
                                     " has no spots (it loses every ray): it has no best plane.");
                return;
            }
            // The row moves even when the minimum is not bracketed; the message below then tells
            // the user that the sweep ended there.
            SetRowOffset(focus, curve.best.offset);
            if (!curve.best.bracketed)
                ShowPlainMessage(this, QMessageBox::Information, "Spot Matrix",
                                 "The smallest RMS radius lies at the end of the sweep; "
                                 "the best plane may lie beyond it.");
            Refresh();
            return;
        }
    }

    void SavePicture() {
        // The picture takes the view's present size, and CurrentPlanesFigure is passed as a
        // function, not as a finished page.
        SaveFigurePicture(this, "Spot Matrix", view->size(), Drawing(), CurrentPlanesFigure);
    }

    void Print() { PrintFigure(this, "Spot Matrix", QPageLayout::Landscape, Drawing()); }

    // The returned function captures this window, so it must not be kept beyond the window's life.
    AreaDrawing Drawing() const {
        return [this](QPainter& painter, const QRectF& area) { view->Draw(painter, area); };
    }

    // All three arrays are filled by row index but read by focus - 1 in StepOf and BestFocus, so
    // kFoci has to list focus 1 and then focus 2.
    QLabel* offsetLabels[2] = {nullptr, nullptr};
    QComboBox* steps[2] = {nullptr, nullptr};
    QComboBox* bestBundles[2] = {nullptr, nullptr};
    MatrixView* view = nullptr;
};

// Becomes null by itself when the closed window is deleted, which is how the functions below know
// whether one is open.
QPointer<SpotMatrixWindow> window;

}  // namespace

void OpenSpotMatrixWindow() {
    // At most one matrix window exists; opening it again only brings the present one to the front.
    if (!window) window = new SpotMatrixWindow;
    window->show();
    window->raise();
    window->activateWindow();
}

// Does nothing while the window is closed: a new window reads the current planes when it is built.
void RefreshSpotMatrixWindow() {
    if (window) window->Refresh();
}
