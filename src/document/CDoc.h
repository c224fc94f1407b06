#pragma once
#include "document/CCommand.h"
#include "document/DocEvents.h"
#include "document/ScaleBar.h"
#include "document/EffectParams.h"
#include "document/CMyImage.h"
#include "shapes/CShape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CScale;
struct DibPixels;
class DocumentSource;
class Graphics;
class QIODevice;

// What lies under a page point: a shape and the handle grabbed, 8 for the whole shape.
struct ShapeHit {
    CShape* shape = nullptr;
    int handle = -1;
};

// The one document: the image versions, the shapes drawn over them, the counter tallies,
// the undo and redo histories and the file identity. It owns every image and shape it
// was given, on the page or kept off it for the commands that may bring them back.
class CDoc {
public:
    static constexpr int kMargin = 100;       // page margin left, right and top
    static constexpr int kBottomMargin = 200;
    // File kinds of m_kind.
    static constexpr int kFileNone = -1;      // no file, or a plain image
    static constexpr int kFileLegacy = 0;     // *.tvi
    static constexpr int kFileDocument = 1;   // *.zelv

    CDoc();
    virtual ~CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    // Back to the empty document: every image, shape and command deleted, no file.
    void Clear();
    // Becomes what other holds (images, shapes, history, file identity, flags), which is
    // left empty: a file is read into a document of its own first, so that a failed
    // read never costs the open one.
    void TakeOver(CDoc& other);

    // The last image version (shown, measured, saved) and the one as opened; null without image.
    CMyImage* CurrentImage() const;
    CMyImage* BaseImage() const;

    // Takes a new image into the document, kept off the history until PushImage(CMyImage*)
    // brings it in; null (the image deleted) when memory runs out.
    CMyImage* AdoptImage(std::unique_ptr<CMyImage> image);
    // Makes an image the document keeps the current one, its pixels made again first when
    // they were let go. False when memory runs out or the document does not own the image;
    // nothing changes then.
    bool PushImage(CMyImage* image);
    // Adopts a new image and makes it current; on failure the image is deleted.
    bool PushImage(std::unique_ptr<CMyImage> image);
    // Takes the image off the history, keeping it for a redo. Refused (nothing changes)
    // when the image that would be shown again cannot be made for lack of memory.
    void PopImage(CMyImage* image);
    void UpdateSize();
    // A new version computed from the base image with the whole record, recorded as one
    // undoable step; the neutral record records an unchanged copy. Nothing without an image.
    //
    // A version is a function of the base and its record alone, so the history need not
    // keep its pixels: a version that is not shown lets them go and is made again when an
    // undo or a redo shows it. The last kKeptVersions versions shown keep theirs, so that
    // going back and forth over one step is a swap. However long the history, it holds the
    // base, the version shown and those few.
    void ApplyCorrections(const EffectParams& params);
    static constexpr int kKeptVersions = 1;
    // How many images of the document hold pixels, on the history or off it.
    int HeldBitmaps() const;

    // Takes a new shape into the document, off the page until AddShape(CShape*) puts it
    // there; null (the shape deleted) when memory runs out.
    CShape* AdoptShape(std::unique_ptr<CShape> shape);
    // Puts a shape the document keeps on top of the page. False when memory runs out or
    // the document does not own the shape; nothing changes then.
    bool AddShape(CShape* shape);
    // Adopts a new shape and puts it on top; on failure the shape is deleted.
    bool AddShape(std::unique_ptr<CShape> shape);
    // Takes the shape off the page, keeping it for the commands that refer to it.
    void RemoveShape(CShape* shape);
    void DeselectAll();
    // Deselects every shape but this one, which it selects.
    void SelectOnly(CShape* shape);
    ShapeHit HitTest(QPoint point) const;

    // The size of the current image as the measurements see it; nothing without one.
    std::optional<QSize> MeasuredImageSize() const;
    // The scale, the rulers' and polygons' texts and the counter tallies, from the shapes
    // and the current image.
    void RefreshMeasurements();

    // Undo and redo. Record puts a change that is already made at the head of the undo
    // list, drops the redo list and marks the document modified; ExecuteAndRecord makes
    // the change first. Undo and Redo move the newest command across, false when there
    // was none.
    void Record(std::unique_ptr<CCommand> command);
    void ExecuteAndRecord(std::unique_ptr<CCommand> command);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_undoList.empty(); }
    bool CanRedo() const { return !m_redoList.empty(); }
    enum CommandList { kUndoList = 0, kRedoList = 1 };
    void ClearCommands(int which);

    // The file identity after a document was opened or saved.
    void SetPath(const QString& path);
    void SetModified(bool modified);
    // A file or a picture was taken in: the document has a page from now on.
    void MarkLoaded(bool modified);

    // Listeners hear of each change once it is complete: one announcement for an undo,
    // a command or an opened file, naming everything it touched.
    DocEvents& Events() const { return m_events; }
    // Announces a change made to shapes in place (a drag under way, say).
    void Changed(DocChanges what);

    // The document file. Write replaces the file only once the whole document is written;
    // it needs a current image. Read and ReadBytes take a whole file into the document the
    // caller cleared; a refused file leaves it empty. Neither touches the file identity,
    // the empty flag or the modified flag.
    bool Write(const QString& path) const;
    bool WriteTo(QIODevice& device) const;
    bool Read(const QString& path);
    bool ReadBytes(QByteArrayView bytes);
    // Whether a file's first bytes are a document's root element, as the desktop's file
    // type rules recognise a document (desktop/zelvio-mime.xml says the same).
    static bool StartsAsDocument(QByteArrayView head);

    // Draws the page on a graphics whose transform maps page coordinates to its device.
    // A view may draw the image itself (from a reduced copy, say) through drawImage;
    // the image's top-left pixel goes to page point (kMargin, kMargin).
    using ImageDrawer = std::function<void(Graphics&, const CMyImage&)>;
    // The overlay is drawn over the picture and the shapes, under the handles.
    void Render(Graphics& graphics, bool withoutHandles, const ImageDrawer& drawImage = {},
                const PageOverlay& overlay = {}) const;
    // The page without handles as a 24-bit bottom-up bitmap; false (target cleared)
    // when there is no page or no memory for it.
    bool RenderToImage(CMyImage& target, const PageOverlay& overlay = {}) const;
    // The same page's rows for the picture encoders, without a 24-bit page made first: a
    // page without shapes is made row by row from the picture and its white margins, one
    // with shapes is drawn into `drawn` (32 bits, Qt's fastest target) and packed as the
    // encoder reads it. The rows read this document and `drawn`; layout None when there is
    // no page or no memory for it.
    DibPixels PagePixels(CMyImage& drawn, const PageOverlay& overlay = {}) const;

    int m_counterCounts[5] = {};
    int m_counterTotal = 0;
    std::vector<std::unique_ptr<CMyImage>> m_images;       // history, current image last
    std::vector<std::unique_ptr<CMyImage>> m_undoneImages;
    std::vector<std::unique_ptr<CShape>> m_shapes;         // drawing order, top last
    std::vector<std::unique_ptr<CShape>> m_removedShapes;
    CScale* m_scale = nullptr;                             // first scale of m_shapes
    QString m_title;
    QString m_fileName;
    QString m_path;
    QString m_picturePath; // the picture file a document without a file of its own was opened from
    int m_width = 0, m_height = 0;                         // page size
    bool m_empty = true;
    bool m_modified = false;
    std::list<std::unique_ptr<CCommand>> m_undoList;       // newest first
    std::list<std::unique_ptr<CCommand>> m_redoList;
    int m_kind = kFileNone;

    // Gathers the announcements of a change made of several steps (opening a file,
    // say) into one, made when the outermost scope ends.
    class ChangeScope {
    public:
        explicit ChangeScope(CDoc& doc) : m_doc(doc) { ++m_doc.m_changeDepth; }
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        CDoc& m_doc;
    };

private:
    mutable DocEvents m_events;
    DocChanges m_pendingChanges;
    int m_changeDepth = 0;
    // Both leave the document as the caller cleared it when the file is refused.
    bool ReadFrom(DocumentSource& source);
    bool ReadDocument(DocumentSource& source);

    // How a corrected version is made again once its pixels were let go.
    struct VersionRecipe {
        const CMyImage* base = nullptr; // never a version itself, so it always has its pixels
        EffectParams params;
    };
    // Gives the image its pixels again when it let them go; false when memory runs out.
    bool MakeShowable(CMyImage& image);
    // The image was shown and is no longer: it joins the kept versions, the oldest of which
    // lets its pixels go.
    void KeepVersion(CMyImage* image);
    // Before a version of that record is made into `into`: when the kept versions are full,
    // the oldest one's pixels are about to go anyway, so its block goes to `into` (reused for
    // a version of the same layout) or, for a sketch, goes at once.
    void TakeSpareBlock(CMyImage& into, const EffectParams& params);
    void ForgetKept(const CMyImage* image);
    // Gives the memory of pixels let go back to the system.
    void ReturnFreedPixels();

    std::unordered_map<const CMyImage*, VersionRecipe> m_recipes;
    std::vector<CMyImage*> m_keptVersions; // oldest first
    // Set when an undo or a redo could not show its image; the step then stays undone.
    bool m_imageRefused = false;
};
