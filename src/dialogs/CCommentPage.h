#pragma once
#include <QString>
#include <QWidget>

class CColorComboBox;
class CComment;
class QComboBox;
class QPlainTextEdit;

// What the text box page shows and gives back.
struct CommentValues {
    QString text;
    int color = 0;
    bool transparent = true;

    static CommentValues Of(const CComment& comment);
    // An empty text becomes the default text of a new box.
    void ApplyTo(CComment& comment) const;
};

// The "Text box" page: the text, its colour and a transparent or opaque background.
class CCommentPage : public QWidget {
    Q_OBJECT
public:
    CCommentPage(const CommentValues& values, QWidget* parent = nullptr);
    CommentValues Read() const;

    QPlainTextEdit* TextField() const { return m_text; }
    CColorComboBox* ColorList() const { return m_color; }
    QComboBox* BackgroundList() const { return m_background; }

private:
    QPlainTextEdit* m_text;
    CColorComboBox* m_color;
    QComboBox* m_background;
};
