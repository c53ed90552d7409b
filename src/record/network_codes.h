#pragma once
// What the encoder and the decoder need of the network-code directory. The directory implements
// it; the record code never sees its windows or its file.

#include <string>

namespace vlt::record {

class NetworkCodes {
 public:
  virtual ~NetworkCodes() = default;
  // The main window's copy of the table: the code texts as held there.
  virtual std::string central_code(int c) = 0;         // codici_centrali(c).codice
  virtual std::string peripheral_code(int c, int p) = 0;  // codici_periferiche(c, p).codice
  // The text of the editor's central-code box txt_c_c(c); the editor is created hidden first
  // when it does not exist yet.
  virtual std::string editor_central_code_box(int c) = 0;
  // The editor's commit, save_matrix.
  virtual void editor_save_matrix() = 0;
  // update_codice_rete: rereads the copy and fills whichever selector holds no items.
  virtual void update_codice_rete() = 0;
};

}  // namespace vlt::record
