// The help windows. The bindings window is an ordinary window (not modal, one
// at a time) whose text can be selected and copied; the legend's swatches are
// the palette's own colours, drawn as bars on black as the 3D view and the
// spot diagrams show them, so that white and pale yellow stand out too.
#include "desktop/help_windows.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocumentFragment>

#include <fmt/format.h>

#include <string>

#include "app/design_session.h"
#include "model/constants.h"
#include "model/field_bundles.h"
#include "model/records.h"
#include "model/telescope_design.h"
#include "palette/palette.h"
#include "spot/spot_statistics.h"
#include "view3d/scene_drawing.h"

namespace {

// One row of the bindings table. The members point at string literals, so nothing is owned or
// freed and the table can be constexpr. QString decodes them as UTF-8, and they go into HTML
// unescaped, so a text with < or & would have to be written as an entity.
struct Binding {
    const char* window;
    const char* input;
    const char* action;
};

// Every key, character, mouse action and shortcut the windows answer.
constexpr Binding kBindings[] = {
    {"3D view", "Left, Right, Up, Down", "pan the scene (1.3 % of the view a press)"},
    {"3D view", "M / m", "show more / less of the scene (2 % a press)"},
    {"3D view", "mouse wheel", "zoom as m (away from you) and M (towards you), a step a notch"},
    {"3D view", "X / x", "turn about the screen's horizontal axis (0.5\u00b0 a press)"},
    {"3D view", "Y / y", "turn about the screen's vertical axis"},
    {"3D view", "Z / z", "turn about the axis towards you (Z the negative way)"},
    {"3D view", "left-button drag", "turn the scene, a step per mouse move"},
    {"3D view", "R", "reset zoom and pan (the rotation stays)"},
    {"3D view", "Home", "reset the whole view to start-up, rotation included"},
    {"3D view", "F1", "filled (black) mirror faces on / off"},
    {"3D view", "F2", "surface normals of the field rays on / off"},
    {"3D view", "F3", "field rays from the entrance on / off (and the axis line)"},
    {"3D view", "F4", "rays on / off"},
    {"3D view", "C", "ray colours by ring (at start) / by field"},
    {"3D view", "Escape", "quit"},
    {"3D view, spot diagrams, Spot Matrix", "Ctrl+S", "File \u203a Save Picture\u2026"},
    {"3D view, spot diagrams", "Ctrl+P", "File \u203a Print"},
    {"3D view", "Ctrl+O", "File \u203a Open Design\u2026"},
    {"F1 / F2 spot diagram", "Up", "observation plane a step towards z = 0 (the frame stays)"},
    {"F1 / F2 spot diagram", "Down", "observation plane a step away from z = 0"},
    {"F1 / F2 spot diagram", "R", "observation plane back to the nominal focus, frame refitted"},
    {"Spot Matrix", "Up / Down", "F2 row a step inside / beyond the focus"},
    {"Spot Matrix", "Shift+Up / Shift+Down", "F1 row a step inside / beyond the focus"},
    {"Spot Matrix", "N / Shift+N", "F2 / F1 row at the nominal plane"},
    {"Spot Matrix", "B / Shift+B", "F2 / F1 row at the best focus of the chosen bundle"},
    {"Spot Matrix", "Ctrl+C", "Edit \u203a Copy Figures: every panel's figures as text"},
    {"Spot Matrix", "(spot window open)", "the row follows that window's Up, Down and R"},
    {"Wavefront, PSF and MTF", "Ctrl+S / Ctrl+P", "File \u203a Save Picture\u2026 / Print"},
    {"Wavefront, PSF and MTF", "Ctrl+C", "Edit \u203a Copy Figures: the figures shown as text"},
    {"Wavefront, PSF and MTF", "(planes)", "each focus on its Spot Matrix row's plane"},
};

QString Swatch(int paletteIndex) {
    const PaletteRgb c = PaletteColor(paletteIndex);
    return QString(
               "<td bgcolor=\"#000000\" width=\"30\">&nbsp;<font color=\"#%1%2%3\">"
               "\u2588\u2588</font></td>")
        .arg(int(c.r * 255 + 0.5), 2, 16, QChar('0'))
        .arg(int(c.g * 255 + 0.5), 2, 16, QChar('0'))
        .arg(int(c.b * 255 + 0.5), 2, 16, QChar('0'));
}

// Makes two cells, which is why the heading rows of the legend span two columns. The description
// is inserted as HTML, not as plain text.
QString LegendRow(int paletteIndex, const QString& what) {
    return "<tr>" + Swatch(paletteIndex) + "<td>" + what + "</td></tr>";
}

QString FieldName(int c) {
    return QString("%1\u2032 field")
        .arg(FieldOfBundle(c).thetaDegrees * kArcminPerDegree, 0, 'g', 3);
}

QString BindingsHtml() {
    QString html =
        "<h3>Keys and mouse</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
        "<tr><th>window</th><th>input</th><th>action</th></tr>";
    // The three-string form of arg fills all markers in a single pass, so a percent sign and digit
    // inside a binding's text would not be taken for a marker.
    for (const Binding& b : kBindings)
        html +=
            QString("<tr><td>%1</td><td>%2</td><td>%3</td></tr>").arg(b.window, b.input, b.action);
    html += "</table>";
    return html;
}

// The swatches follow the palette, but which entry belongs to which mirror, ring or marker is
// written here as a number. If the drawing assigns other entries, these calls must be changed as
// well; the by-field rows are the exception, since they ask FieldRayColour.
QString LegendHtml() {
    QString html = "<h3>Colours</h3><table cellspacing=\"2\" cellpadding=\"2\">";
    html += "<tr><td colspan=\"2\"><b>mirrors (3D view)</b></td></tr>";
    html += LegendRow(1, "primary") + LegendRow(2, "secondary") + LegendRow(13, "tertiary") +
            LegendRow(11, "quaternary");
    html += "<tr><td colspan=\"2\"><b>rays by ring (3D view, at start)</b></td></tr>";
    html += LegendRow(0, "display bundle (last leg, on axis)");
    html += LegendRow(8, "on-axis field bundle, every ring");
    // For these rings the ring number is also the palette index, so one variable serves both: ring
    // 4 shows entry 4.
    for (int ring = 2; ring <= 6; ++ring)
        html += LegendRow(ring, QString("ring %1 of the off-axis field bundles").arg(ring));
    html += "<tr><td colspan=\"2\"><b>rays by field (3D view, after C)</b></td></tr>";
    // Colour and angle are looked up with the same bundle index, so a changed list of fields needs
    // no edit here.
    for (int c = 0; c < kFieldBundleCount; ++c) html += LegendRow(FieldRayColour(c), FieldName(c));
    html += "<tr><td colspan=\"2\"><b>spots (spot diagrams)</b></td></tr>";
    html += LegendRow(8, "display bundle and on-axis field bundle");
    // These colours are named in words beside an empty swatch cell, so nothing ties them to the
    // palette; recolouring the rings means rewriting the sentence.
    html +=
        "<tr><td></td><td>off-axis field bundles by ring: ring 0 (chief rays) blue, 1 red, "
        "2 cyan, 3 magenta, 4 tan, 5 pale yellow, 6 pink</td></tr>";
    html += "<tr><td colspan=\"2\"><b>markers</b></td></tr>";
    html += LegendRow(1, "primary focus (point); surface normals (F2)");
    html += LegendRow(8, "primary's centre of curvature (point)");
    html += LegendRow(2, "F1 and F2 (small points)");
    html += LegendRow(3, "optical axis (line)");
    html += "<tr><td colspan=\"2\"><b>Airy circles and crosses (spot diagrams)</b></td></tr>";
    html += LegendRow(1, "Airy circle of F1, about the axis");
    html += LegendRow(13, "Airy circle of F2, about the axis");
    html +=
        "<tr><td></td><td>crosses: where each bundle's chief ray meets the nominal focal "
        "plane, in the colour of its ring 0; half-length one Airy radius</td></tr>";
    html += "</table>";
    return html;
}

// "0, 0.5, 1, 1.5 and 2"
std::string AngleList(const double (&angles)[kFieldBundleCount]) {
    std::string text;
    for (int i = 0; i < kFieldBundleCount; ++i)
        text += fmt::format("{}{:g}",
                            i == 0                      ? ""
                            : i + 1 < kFieldBundleCount ? ", "
                                                        : " and ",
                            angles[i]);
    return text;
}

// What the program is, then the design on screen by its name, its file and
// its own figures: what makes it this telescope rather than another.
QString AboutHtml() {
    const TelescopeDesign& d = ShownDesign().design;
    const std::string figures = fmt::format(
        "F1 at z = {:g} R and F2 at z = {:g} R (R the primary's radius of curvature); "
        "image-side aperture (sine of the marginal ray's angle at F2) {:g}; working f-number "
        "{:.3g} at F1 and {:.3g} at F2; field bundles at {}\u2032.",
        d.f1Z, F2ZOf(d), d.exitAperture, WorkingFNumberF1(), WorkingFNumberF2(),
        AngleList(d.fieldAnglesArcmin));
    return QString(
               "<p><b>Catoptrix %1</b></p>"
               "<p>A viewer for the design of a four-mirror reflecting telescope with two "
               "foci. The primary is a sphere; the secondary is generated point by point so that "
               "every ray reaches the intermediate focus F1 with the same optical path, and the "
               "tertiary and quaternary so that every ray from F1 reaches the final focus F2 with "
               "the same optical path while obeying the sine condition. The 3D view shows the "
               "mirrors and the traced rays; the spot diagrams show an on-axis bundle and five "
               "field bundles at F1 and F2 with their Airy circles.</p>"
               "<p><b>The design on screen:</b> %2<br>%3</p>")
        .arg(CATOPTRIX_VERSION,
             QString::fromStdString(DesignCaption(ShownDesignLabel())).toHtmlEscaped(),
             QString::fromStdString(figures).toHtmlEscaped());
}

}  // namespace

void ShowKeysAndMouse() {
    // Closing the window deletes it, and QPointer then turns null by itself, so the next call
    // builds a new one. A plain pointer would dangle after the first close. While the window is
    // open, a call reuses it and keeps its scroll position.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("Keys and Mouse");
        window->setOpenLinks(false);
        window->setHtml(BindingsHtml() + LegendHtml());
        window->resize(720, 760);
    }
    window->show();
    // show does nothing visible for a window already open behind others, so it is also raised and
    // asked to take the keyboard.
    window->raise();
    window->activateWindow();
}

// As QMessageBox::about shows it, with the text selectable and Ctrl+C
// copying all of it, so that the version and the design go into a note or a
// bug report as they stand.
void ShowAbout() {
    QWidget* previous = QApplication::activeWindow();
    const QString html = AboutHtml();
    QMessageBox box(previous);
    box.setWindowTitle("About Catoptrix");
    box.setIconPixmap(QApplication::windowIcon().pixmap(64));
    box.setText(html);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setStandardButtons(QMessageBox::Ok);
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, [html] {
        QGuiApplication::clipboard()->setText(QTextDocumentFragment::fromHtml(html).toPlainText());
    });
    box.exec();
    if (previous) previous->activateWindow();
}
