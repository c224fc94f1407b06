#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The interface texts: numbered slots, French from the start, English once
// InstallEnglishStrings has run. Read a slot when the text is shown, so the
// language installed at start-up is seen everywhere.
inline constexpr int kStringCount = 206;
using StringTable = std::array<const char16_t*, kStringCount>;

// The slots the code reads, by what they hold. A name ending in WithKey is a menu
// label with its shortcut after a tab.
namespace Str {
enum Slot : int {
    ProductName = 0,
    MakerName = 1,
    LibraryFolderPrompt = 2,
    Cancel = 3,
    Ok = 4,
    RestoreDefaults = 5,
    English = 6,
    French = 7,
    LanguageLabel = 8,
    ShowConfirmationsAndWarnings = 9,
    Browse = 10,
    LibraryLocationLabel = 11,
    OptionsTitle = 12,
    Reset = 13,
    VideoSettings = 16,
    Sharpness = 22,
    Contrast = 25,
    Brightness = 26,
    ScalesExportFilter = 30,
    ScalesImportFilter = 32,
    DontShowAgain = 33,
    ContinueQuestion = 34,
    TiffNotEditable = 35,
    PngNotEditable = 36,
    JpegNotEditable = 37,
    BmpNotEditable = 38,
    SaveAsFilter = 39,
    DontSave = 40,
    Save = 41,
    SaveChangesQuestion = 42,
    ReplaceRecentScaleQuestion = 48,
    NewTextBox = 49,
    Replace = 50,
    DontReplace = 51,
    ReplaceDocumentScaleQuestion = 52,
    DeleteWithKey = 53,
    CopyDocument = 54,
    LocaleName = 55,
    Properties = 56,
    Untitled = 110,
    CameraNotConnected = 114,
    CannotPreviewVideo = 117,
    CapturedVideoName = 122,
    PreviewTwoPages = 136,
    PreviewClose = 137,
    PreviewZoomOut = 138,
    PreviewZoomIn = 139,
    PreviewPreviousPage = 140,
    PreviewNextPage = 141,
    PreviewPrint = 142,
    Micrometre = 148,
    UnknownMeasure = 149,
    Sketch = 150,
    Grayscale = 151,
    ImageCorrection = 152,
    HelpIndexPath = 157,
    Copyright = 158,
    Version = 159,
    OpenFilter = 160,
    AboutProduct = 161,
    HelpWithKey = 162,
    ExportScales = 163,
    ImportScales = 164,
    ManageScales = 165,
    Options = 166,
    DefaultFont = 167,
    NewScale = 168,
    FullScreenWithKey = 169,
    FitToWindow = 170,
    ZoomOutWithKey = 171,
    ZoomInWithKey = 172,
    Exit = 173,
    PrintPreview = 174,
    PrintSetup = 175,
    SaveAs = 176,
    Close = 177,
    CreateFromClipboard = 178,
    HelpMenu = 179,
    ToolsMenu = 180,
    ViewMenu = 181,
    EditMenu = 182,
    FileMenu = 183,
    Document = 184,
    Library = 185,
    Video = 186,
    Zoom = 187,
    Counters = 188,
    MeasureArea = 189,
    MeasureDistance = 190,
    TextBox = 191,
    Arrow = 192,
    Ellipse = 193,
    Rectangle = 194,
    Pencil = 195,
    Selection = 196,
    DefineScale = 197,
    RedoWithKey = 198,
    UndoWithKey = 199,
    PrintWithKey = 200,
    SaveWithKey = 201,
    OpenWithKey = 202,
    VideoPreview = 203,
    CannotSaveFile = 204,
    CannotOpenFile = 205,
};
} // namespace Str

extern const StringTable kFrenchStrings;
extern const StringTable kEnglishStrings;
extern StringTable g_strings;

// Puts the English texts into every slot.
void InstallEnglishStrings();

// English texts when language is 1, French otherwise, and the decimal separator
// of shown numbers to match.
void ApplyInterfaceLanguage(int language);

// The text of a slot. For the filter-list slots this is only the first part.
QString UiString(int slot);

// The parts of a filter-list slot (ScalesExportFilter, ScalesImportFilter, SaveAsFilter,
// OpenFilter): description, patterns, description, patterns ... Any other slot gives
// its one text.
QStringList UiStringList(int slot);
