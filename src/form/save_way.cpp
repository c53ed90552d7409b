#include "form/save_way.h"

namespace vlt {

SaveWay save_way(const SaveFound& f) {
  switch (f.kind) {
    case SaveFound::Kind::other: return SaveWay::refuse;
    // A new file has nothing to keep; without a temporary file there is nowhere to write.
    case SaveFound::Kind::missing:
      return f.temporary && !f.rename_refused ? SaveWay::rename : SaveWay::refuse;
    case SaveFound::Kind::file: break;
  }
  // What its owner made read-only stays so, even where the folder would take a replacement.
  if (!f.may_write) return SaveWay::refuse;
  // A replacement would be a new file, no longer the one the other names lead to.
  if (f.more_links) return SaveWay::in_place;
  // Only a replacement that is the old file in all but its bytes may take its name. Locks only
  // keep stale temporary files apart; a folder without them is saved into all the same.
  // A name that cannot be renamed over is written where it is.
  return f.temporary && f.owner_kept && f.attributes_kept && !f.rename_refused ? SaveWay::rename
                                                                               : SaveWay::in_place;
}

const char* name_of(SaveWay way) {
  switch (way) {
    case SaveWay::rename: return "rename";
    case SaveWay::in_place: return "in place";
    case SaveWay::refuse: return "refuse";
  }
  return "?";
}

}  // namespace vlt
