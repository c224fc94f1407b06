#pragma once
#include "dialogs/FontFields.h"

#include <QWidget>

// The "Font" page of the property sheets: font, size, bold, italic, underline.
class CFontPage : public QWidget {
    Q_OBJECT
public:
    CFontPage(const FontValues& values, QWidget* parent = nullptr);
    FontValues Read() const { return m_fields.Read(); }
    const FontFields& Fields() const { return m_fields; }

private:
    FontFields m_fields;
};
