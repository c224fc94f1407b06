/*
 * Builds a repeatable list of annotation shapes by cycling through ten cases on the index and
 * drawing positions from one Sequence. Strokes and polygons place their own points, counters are
 * centred and stored at once, and the other kinds share the placement after the switch. The caller
 * owns the result.
 */
#include "BenchShapes.h"

#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"

#include <cmath>

std::vector<std::unique_ptr<CShape>> MakeShapeMix(int count, QRect area)
{
    Sequence random;
    std::vector<std::unique_ptr<CShape>> shapes;
    for (int i = 0; i < count; ++i) {
        // The area must be wider and taller than 200, because Next divides by its limit. A width
        // of 2592 gives offsets from 50 to 2441.
        const QPoint at =
            area.topLeft() + QPoint(random.Next(area.width() - 200) + 50, random.Next(area.height() - 200) + 50);
        // Each offset runs from -40 to 109, so the end may lie left of or above the start.
        const QPoint end = at + QPoint(random.Next(150) - 40, random.Next(150) - 40);
        std::unique_ptr<CShape> shape;
        switch (i % 10) {
        case 0: {
            // A freehand stroke: small steps that turn a little each time.
            auto line = std::make_unique<CLine>();
            // The position stays in doubles, so the fractions cut off for each point do not add up
            // along the stroke.
            double angle = random.Next(360) * M_PI / 180, px = at.x(), py = at.y();
            for (int p = 0; p < 30; ++p) {
                angle += (random.Next(41) - 20) * M_PI / 180;
                px += 4 * std::cos(angle);
                py += 4 * std::sin(angle);
                line->AppendPoint(QPoint(int(px), int(py)));
            }
            shape = std::move(line);
            break;
        }
        case 1: {
            // An outlined area: six corners around a centre.
            auto polygon = std::make_unique<CPolygon>();
            for (int p = 0; p < 6; ++p) {
                // Corner p lies at 60p degrees plus 0 to 29, so the corners keep their order round
                // the centre and the outline does not cross itself.
                const double angle = p * M_PI / 3 + random.Next(30) * M_PI / 180, radius = 30 + random.Next(40);
                polygon->AppendPoint(at + QPoint(int(radius * std::cos(angle)), int(radius * std::sin(angle))));
            }
            polygon->text = QStringLiteral("123,45 µm² (0,5 %)");
            shape = std::move(polygon);
            break;
        }
        case 2: shape = std::make_unique<CRectangle>(); break;
        case 3: shape = std::make_unique<CEllipse>(); break;
        case 4: shape = std::make_unique<CArrow>(); break;
        case 5: {
            auto ruler = std::make_unique<CRuler>();
            ruler->text = QStringLiteral("12,34 µm");
            shape = std::move(ruler);
            break;
        }
        case 6: {
            auto box = std::make_unique<CComment>();
            box->text = QStringLiteral("Cellules en division\r\nobservées au grossissement 40");
            // Boxes alternate between the two backgrounds: 6 and 26 take -1, 16 and 36 take
            // kTransparent.
            box->background = i % 20 == 6 ? -1 : CComment::kTransparent;
            shape = std::move(box);
            break;
        }
        // Remainders 7, 8 and 9 all land here, so three shapes in ten are counters; the continue
        // passes over the shared placement and styling below.
        default: {
            auto dot = std::make_unique<CCounter>();
            dot->SetColorIndex(i % 5);
            dot->CenterOn(at);
            shapes.push_back(std::move(dot));
            continue;
        }
        }
        if (shape->kind != kKindLine && shape->kind != kKindPolygon)
            shape->SetPoints(at, end);
        shape->lineWidth = 1 + i % 3;
        shape->color = 0x2040E0;
        shape->completed = 1;
        shapes.push_back(std::move(shape));
    }
    return shapes;
}
