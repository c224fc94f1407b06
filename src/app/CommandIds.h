#pragma once

// Command ids shared by menus, accelerators and toolbar buttons.
namespace Cmd {
// File, edit and help.
constexpr int kFileOpen = 57601;
constexpr int kFileClose = 57602;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrintSetup = 57606;
constexpr int kFilePrint = 57607;
constexpr int kFilePrintPreview = 57609;
constexpr int kFileNewFromClipboard = 57637;
constexpr int kEditUndo = 57643;
constexpr int kEditRedo = 57644;
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kHelp = 57670;
// The program's own.
constexpr int kOptions = 32776;
constexpr int kProperties = 32800;
constexpr int kToolSelect = 32810;
constexpr int kToolPencil = 32811;
constexpr int kToolRectangle = 32812;
constexpr int kToolEllipse = 32813;
constexpr int kToolArrow = 32814;
constexpr int kToolText = 32815;
constexpr int kToolNewScale = 32816;
constexpr int kToolRuler = 32817;
constexpr int kToolArea = 32818;
constexpr int kToolCounters = 32819;
constexpr int kToolZoom = 32820;
constexpr int kDefaultFont = 32821;
constexpr int kVideoSettings = 32837;
constexpr int kVideoPreview = 32838;
constexpr int kDelete = 32843;
constexpr int kImageCorrection = 32850;
constexpr int kCopyDocument = 32865;
constexpr int kZoom25 = 32870; // the presets in order, 25 % to 400 %
constexpr int kZoom50 = 32871;
constexpr int kZoom75 = 32872;
constexpr int kZoom100 = 32873;
constexpr int kZoom200 = 32874;
constexpr int kZoom300 = 32875;
constexpr int kZoom400 = 32876;
constexpr int kZoomFit = 32877;
constexpr int kFullScreen = 32878;
constexpr int kZoomIn = 32884;
constexpr int kZoomOut = 32885;
constexpr int kDefineScale = 32896;
constexpr int kImportScales = 32899;
constexpr int kExportScales = 32900;
constexpr int kManageScales = 32902;
constexpr int kExportMeasurements = 32903;
constexpr int kCaptureImage = 32904;
constexpr int kCaptureVideo = 32905; // starts a recording, or stops the one running
constexpr int kTimeLapse = 32906;    // starts a time-lapse, or stops the one running
constexpr int kScaleBar = 32910;          // shows the scale bar on the picture, or hides it
constexpr int kScaleBarTopLeft = 32911;   // its corner, in ScaleBarCorner's order
constexpr int kScaleBarTopRight = 32912;
constexpr int kScaleBarBottomLeft = 32913;
constexpr int kScaleBarBottomRight = 32914;
constexpr int kResultsPane = 32915;      // shows the results pane, or hides it
constexpr int kGoToResults = 32916;      // shows the results pane and gives its table the keys
constexpr int kRecentScaleFirst = 40000;  // one per recent scale, up to kRecentScaleLast
constexpr int kRecentScaleLast = 40099;
constexpr int kRecentFileFirst = 40100;   // one per recent file, up to kRecentFileLast
constexpr int kRecentFileLast = 40109;
} // namespace Cmd
