#pragma once
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class CXMLElement;
class Graphics;
struct Pen;

// Kind codes of the shapes; the document, the view and the dialogs tell shapes apart by them.
enum ShapeKind : int {
    kKindShape = -1,
    kKindLine = 0,
    kKindRectangle = 1,
    kKindEllipse = 2,
    kKindArrow = 3,
    kKindComment = 4,
    kKindScale = 5,
    kKindRuler = 6,
    kKindPolygon = 7,
    kKindCounter = 8,
};

struct ShapeRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ShapeRect&) const = default;
};

// One of the nine grips of a shape's frame: drawn and hit-tested as the 8 × 8 box.
struct Handle {
    int anchorX = 0, anchorY = 0;
    ShapeRect box;
    int visible = 1;
    int cursor = 0; // index into g_cursors
};

// An annotation on the document page, in integer page pixels. The frame (x, y, dx, dy)
// keeps the direction the shape was drawn in; bounds is the frame normalised.
class CShape {
public:
    static constexpr int kHandleCount = 9;
    static constexpr int kMoveHandle = 8;

    CShape() { UpdateHandles(); }
    virtual ~CShape();
    CShape(const CShape&) = delete;
    CShape& operator=(const CShape&) = delete;

    // With the destructor, the ten operations every shape fills, in this order.
    virtual bool HitTest(int px, int py) const;
    virtual void MoveHandle(int index, QPoint point);
    virtual QString GetState() const;
    // True when the state had all its fields; they are then applied. Otherwise nothing changes.
    virtual bool SetState(const QString& state);
    // The whole element, start tag to end tag, then a line feed.
    virtual QString WriteXml() const;
    // False when a value is malformed (a list with too few numbers): the caller refuses
    // the file. Children read before it keep their effect.
    virtual bool ReadXml(const CXMLElement& element);
    virtual void Draw(Graphics& graphics) const;
    virtual void FinishCreation();
    virtual void UpdateHandles();

    void SetPoints(QPoint start, QPoint end);
    // Sets the frame, then bounds and handles.
    void SetFrame(int left, int top, int width, int height);
    void UpdateBounds();
    QPoint Start() const { return {x, y}; }
    QPoint End() const;

    QString WriteRect() const;
    QString WriteWidth() const;
    QString WriteColor() const;
    QString WriteFont() const;
    QString WriteText() const;
    // Each acts only on an element of its own name; false when the value is malformed.
    bool ReadRect(const CXMLElement& element);
    void ReadFont(const CXMLElement& element);

    int kind = kKindShape;
    const char16_t* elementName = u"";
    int lineWidth = 1;
    int color = 0; // colour reference 0x00BBGGRR
    QString fontName = QStringLiteral("Verdana");
    int fontSize = 18; // points
    int bold = 0;
    int italic = 0;
    int underline = 0;
    QString text;
    int resizable = 1;
    int completed = 0;
    int selected = 0;
    std::array<Handle, kHandleCount> handles;
    int x = 0, y = 0;
    int dx = 0, dy = 0;
    ShapeRect bounds;

protected:
    // The base handle computation; the two-point shapes hide 1 to 6 after it.
    void UpdateFrameHandles();
    // Moves the frame edges as MoveHandle does, without the per-class follow-up.
    void MoveFrameHandle(int index, QPoint point);
    // The font fields of a state string: name|size|bold|italic|underline.
    QString FontState() const;
    // Reads those five fields starting at fields[first]; the caller checked the count.
    void SetFontState(const QStringList& fields, qsizetype first);
    // "<name>" + content + "</name>\n".
    QString Element(const QString& content) const;

    // The child elements most shapes share, for ReadChildren.
    enum CommonChild : unsigned { kRectChild = 1, kWidthChild = 2, kColorChild = 4, kFontChild = 8 };
    enum class ChildRead { NotOwn, Read, Malformed };
    // Walks the element's child elements: each goes to readOwn first and, when that does
    // not take it, to the readers of the common children named in common; others are
    // skipped. False as soon as a child is malformed.
    bool ReadChildren(const CXMLElement& element, unsigned common,
                      const std::function<ChildRead(const CXMLElement&)>& readOwn = {});
};

// The opaque drawing colour 0xAARRGGBB of a colour reference 0x00BBGGRR.
uint32_t ToArgb(int color);

// The shape's solid pen: lineWidth pixels wide in its opaque colour, flat ends.
Pen MakeShapePen(const CShape& shape);

// The shape's font in page pixels: fontSize points at the screen's vertical resolution.
// Nothing when the size makes no font, and then no text is drawn.
std::optional<QFont> MakeShapeFont(const CShape& shape);

// A list of at least count numbers read as integers; nothing when it has fewer.
std::optional<std::array<int, 4>> ReadNumbers(const CXMLElement& element, int count);
