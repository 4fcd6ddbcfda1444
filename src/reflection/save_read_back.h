// The one check of every save's text: read back by the loader's own rules
// and compared with what the editor holds. A save is written only when the
// entities Load would make of its text are the ones it is meant to keep: every
// entity held is written (none dropped by the writer: a Type
// PERSISTONSCENECHANGE, no BaseInfo, "PREFAB" in a whole scene's name), every
// entity written is held (none that outlives scene changes, say the splash
// scene's round manager whose Type became MAP, nor a prefab template), and each
// written member is made again, with every part read and the components it
// had (not passed over as a persistent entity's namesake or a template's, no
// value the reader would not take back).
//
// The text is read into a scratch store registered like the global one, so
// the store the game and the editor use is never touched; the persistent
// entities the load would meet are those of the global store.
#pragma once

#include <string>
#include <vector>

// Why no file keeps what a save would write, and what lifts it.
struct SceneRefusal {
    std::string why;    // as a refusal says it after "Not saved: <path>: "; "" for none
    std::string until;  // what lifts it: "entity \"Floor\" is renamed"
    bool refused() const { return !why.empty(); }
};

// Whose rules read the text back: the scene loader's (a whole-scene save)
// or the prefab loader's (a group saved into the prefab file).
enum class ReadBackRules { Scene, Prefabs };

// What a save would write.
struct ReadBackCase {
    const std::string& text;               // the rendered save: one member per id of `written`
    const std::vector<unsigned>& written;  // the entities written, in the text's order
    ReadBackRules rules;
};

// Where the entities a save writes are not those it keeps, before any text
// is rendered: the first entity held but not written (in `held`'s order),
// else the first written but not held; none when they are the same.
// `mayLeaveOut` are entities a save may leave out or write alike: those of
// `held` that the load which put them in the store counted as not read.
SceneRefusal keptRefusal(const std::vector<unsigned>& written, const std::vector<unsigned>& held,
                         const std::vector<unsigned>& mayLeaveOut);
// Where Load of the text would make other entities than those written (the
// entities written being those the save keeps: keptRefusal found none), the
// first difference in the text's order, naming the entity as the entity list
// shows it; none when it makes them all.
SceneRefusal readBackRefusal(const ReadBackCase& save);
