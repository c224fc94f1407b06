#pragma once
#include <QDialog>

class CComment;
class CDoc;
class CScale;
class CShape;
class QTabWidget;

// "Properties": a modal dialog of tabbed pages with OK and Cancel. The static editors
// build the sheet of a shape, write its values back on OK and record one undoable edit.
class CMyPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CMyPropertySheet(QWidget* parent = nullptr);
    void AddPage(QWidget* page, const QString& title);
    QTabWidget* Tabs() const { return m_tabs; }

    // Text box: its text, colour, background and font. True when confirmed and recorded
    // in doc, which holds the shape; so for the two below.
    static bool EditComment(CDoc& doc, CComment& comment, QWidget* parent);
    // Scale: objective, value, unit, colour and font; the scale is offered to the recent
    // scales afterwards, whether the sheet was confirmed or not.
    static bool EditScale(CDoc& doc, CScale& scale, QWidget* parent);
    // Distance or area: colour and font.
    static bool EditMeasurement(CDoc& doc, CShape& shape, QWidget* parent);
    // The sheets alone: the values are written on OK, nothing is recorded (a scale of
    // no document, or a caller that records the edit itself).
    static bool RunScaleSheet(CScale& scale, QWidget* parent);
    static bool RunCommentSheet(CComment& comment, QWidget* parent);
    // The measure shown is in the unit of the document's scale, when it has one.
    static bool RunMeasurementSheet(CShape& shape, QWidget* parent, const CScale* scale);

private:
    QTabWidget* m_tabs;
};

