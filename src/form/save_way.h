#pragma once
// How a save is written, decided from what was found about the file, its folder and a temporary
// file made beside it. No system call here: the save finds the facts and acts on the answer.

namespace vlt {

struct SaveFound {
  enum class Kind {
    missing,  // nothing at the path: the save makes a new file
    file,     // a regular file
    other,    // a folder, a FIFO or a device
  };
  Kind kind = Kind::missing;
  bool more_links = false;  // the file has further hard links
  bool may_write = false;   // the user may write the file itself
  // A temporary file could be made beside the file (the user may write the folder), and it now
  // has the file's owner and group, and its ACL and extended attributes.
  bool temporary = false;
  bool owner_kept = false;
  bool attributes_kept = false;
  bool locks = false;  // the folder takes locks, so stale temporary files can be told apart
  // The temporary file could not take the name: a file mounted on its own, or a name on another
  // device. Known only once a rename was tried; the way is then asked again.
  bool rename_refused = false;
};

enum class SaveWay {
  rename,    // the temporary file gets the bytes and takes the file's name
  in_place,  // the file itself is rewritten, its old bytes kept to put back
  refuse,    // nothing is written
};

SaveWay save_way(const SaveFound& found);

const char* name_of(SaveWay way);

}  // namespace vlt
