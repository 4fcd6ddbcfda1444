// Definitions of the logic folder's process-wide state; see logic_state.h.
#include "logic/logic_state.h"

#include "logic/logic_graph.h"

std::unique_ptr<NodeEditorContext> nodeEditorContext;
std::unique_ptr<LogicGraph> logicGraph;

void resetLogicState() {
    logicGraph.reset();
    nodeEditorContext.reset();
}
