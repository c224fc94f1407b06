#pragma once
#include "view/ViewTool.h"

// Every editing tool, each under the command that chooses it, working through context.
ToolSet MakeEditingTools(ToolContext& context);
