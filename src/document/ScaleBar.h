#pragma once
#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>

class CScale;
class Graphics;

// Where the scale bar sits on the picture.
enum class ScaleBarCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// What the page is drawn with besides what the document holds: overlays chosen by the
// user, never stored in the file.
struct PageOverlay {
    std::optional<ScaleBarCorner> scaleBar;
};

// A round length (1, 2 or 5 times a power of ten of the scale's unit) and its length in
// picture pixels.
struct ScaleBarLength {
    double units = 0.0;
    double pixels = 0.0;
    int exponent = 0; // the power of ten, for the decimals the label needs
};

// The largest round length whose pixel length is at most a fifth of the picture's width;
// nothing for a scale without pixels per unit or a picture without width.
std::optional<ScaleBarLength> RoundScaleBarLength(double pixelsPerUnit, int pictureWidth);

// "2 mm", "0.05 µm" (with the interface's decimal separator): the round length as the
// bar's label shows it.
QString ScaleBarLabel(const ScaleBarLength& length, const QString& unit);

// The names the command line and the settings use: top-left, top-right, bottom-left,
// bottom-right.
std::optional<ScaleBarCorner> ScaleBarCornerFromName(QStringView name);
QString ScaleBarCornerName(ScaleBarCorner corner);

// Draws the bar and its label inside the picture's rectangle (page coordinates) in its
// corner: white with a dark outline, so it stands out on light and dark pictures alike.
// Nothing when the scale gives no length.
void DrawScaleBar(Graphics& graphics, const QRect& picture, const CScale& scale, ScaleBarCorner corner);
