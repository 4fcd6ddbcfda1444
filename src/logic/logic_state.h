// The logic folder's process-wide state, all of it: the node editor's
// settings and the graph it shows, both made by initLogicGraph.
// resetLogicState drops both, as before the editor starts.
#pragma once

#include <memory>

struct NodeEditorContext;
struct LogicGraph;

extern std::unique_ptr<NodeEditorContext> nodeEditorContext;
extern std::unique_ptr<LogicGraph> logicGraph;

void resetLogicState();
