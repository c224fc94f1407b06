#include "view/EditingTools.h"

#include "app/CommandIds.h"
#include "view/AreaTool.h"
#include "view/CounterTool.h"
#include "view/DrawingTool.h"
#include "view/PencilTool.h"
#include "view/SelectionTool.h"
#include "view/ZoomTool.h"

ToolSet MakeEditingTools(ToolContext& context)
{
    ToolSet tools;
    tools.emplace(Cmd::kToolSelect, std::make_unique<SelectionTool>(context));
    tools.emplace(Cmd::kToolPencil, std::make_unique<PencilTool>(context));
    tools.emplace(Cmd::kToolArea, std::make_unique<AreaTool>(context));
    tools.emplace(Cmd::kToolCounters, std::make_unique<CounterTool>(context));
    tools.emplace(Cmd::kToolZoom, std::make_unique<ZoomTool>(context));
    DrawingTool::AddTo(tools, context);
    return tools;
}
