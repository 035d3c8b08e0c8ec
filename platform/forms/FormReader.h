#pragma once

namespace Forms {

class TComponent;
class PublishedTable;
struct StoredObject;

// Builds `root` from its stored description: the root's own properties, then
// each child in stored order, made through the published field of its name and
// given its properties through its writers, then Loaded on all. An exception
// from a writer is raised again as EReadError "Error reading <name>.<property>:
// <message>"; one from a constructor goes on as it is.
void ReadComponentTree(TComponent& root, const StoredObject& description, const PublishedTable& published);

}
