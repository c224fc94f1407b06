#pragma once
#include <QFlags>
#include <QObject>

// What a change of the document touched.
enum class DocChange : unsigned {
    Image = 1u << 0,        // the current image version, so the page size too
    Shapes = 1u << 1,       // shapes added, removed, moved or edited
    Selection = 1u << 2,
    Measurements = 1u << 3, // scale, distances, areas, counter tallies
    History = 1u << 4,      // the undo and redo lists
    Modified = 1u << 5,     // the modified flag
    Path = 1u << 6,         // the file identity, title and whether there is a page
};
Q_DECLARE_FLAGS(DocChanges, DocChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(DocChanges)

inline constexpr DocChanges kAllDocChanges = DocChanges::fromInt(0x7f);

// The document's announcements: every view, read-out and pane that shows part of the
// document listens here, each one change at a time with everything it touched.
class DocEvents : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void Changed(DocChanges what);
};
