#pragma once
// The exchanges with the unit that are still open, and to which of them each byte read from the
// port belongs. Every wait reads the port whenever it gets its turn, so a read is not always made
// by the wait the bytes answer: a connect attempt, a record read or a keep-alive may run inside
// the programming answer's wait, or the other way round.
//
// The rules, for one read while packets are awaited (checked character by character, in order):
//
//   | the character                                   | goes to                                  |
//   |-------------------------------------------------|------------------------------------------|
//   | "R" or "J" while a connect attempt awaits its   | that identification                      |
//   |   identification                                |                                          |
//   | a further "R" or "J" then, while more access    | those access codes: dropped              |
//   |   codes of the attempt are unanswered           |                                          |
//   | the record's first byte (0x0A) and the 56 after | the record wait, while a record is asked |
//   |   it, while a record is asked                   |   (a packet's answer is never 0x0A)      |
//   | "R" or "J" before the record, while access      | that access code: dropped (also with no  |
//   |   codes written before the read request are     |   packet awaited)                        |
//   |   unanswered                                    |                                          |
//   | any other character                             | the oldest packet still awaited          |
//   | what is left once no packet is awaited          | the wait that read (identification,      |
//   |                                                 |   record or keep-alive as above)         |
//
// With no packet awaited, every byte is the reading wait's, or the connect wait's when it is some
// other wait that reads. The answer wait itself asks for nothing more than the answers: when it
// reads more characters than packets are awaited, the last packet's answer is that run of
// characters, which is no answer that can be judged ("AN" for a single packet); the packet is no
// longer awaited and the keep-alive stays paused.
//
// A packet is awaited from its write until its answer comes or its port goes away. Its verdict
// (3000 ms after the last write) does not end the wait: a late answer is still judged, until the
// program asks the unit anything else, whose answer it could then be taken for.
//
// What the link makes of it, for the packet written last:
//
//   | its answer                         | when it is judged           | at the verdict              |
//   |------------------------------------|-----------------------------|-----------------------------|
//   | "A"                                | popup; keep-alive resumed   | popup hidden                |
//   | "N"                                | "Ricevuto NAK"; resumed     | "Programmazione non         |
//   |                                    |                             |   avvenuta."                |
//   | another single character           | "Ricevuto carattere         | "Programmazione non         |
//   |                                    |   errato."; resumed         |   avvenuta."                |
//   | none, or several characters at     | (the keep-alive stays       | "Programmazione non         |
//   |   once in a lone answer wait       |   paused)                   |   avvenuta."                |
//
// An earlier packet's answer is judged the same way when it comes, but the verdict speaks for the
// last packet only: a popup still up from an earlier "A" is hidden when a new packet is written.
// The keep-alive resumes once no packet is awaited, and only on a link that is up and was not
// ended by the user; a connect attempt under way starts it itself once its record is in.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vlt::link {

// The wait that reads the port.
enum class Reader {
  connect,    // a connect attempt: its identification wait or its record wait
  keepalive,  // a keep-alive tick
  answers,    // the programming answer wait
  closing,    // the link, just before the port is closed or after it went away
};

// What one read comes to.
struct Routed {
  std::string answers;   // one character for each packet answered, oldest packet first
  bool garbled = false;  // the last packet answered got several characters: not judged
  // No packet is awaited any more and the last one got an answer that was judged: the keep-alive
  // may resume.
  bool settled = false;
  std::string rest;  // the bytes of the wait that read (for `Reader::connect`, with what other
                     // waits read for it since its previous read)
};

class Exchanges {
 public:
  enum class Packet { awaited, answered, past_verdict };
  // What a connect attempt awaits.
  enum class Connect { nothing, identification, record };

  // A packet was written.
  void packet_written();
  // Anything else was written: a packet past its verdict gets no answer any more.
  void asked();
  // An access code was written (it is asked too).
  void code_written();
  // The verdict is given for every packet written so far; true when the last one was answered
  // "A".
  bool verdict();
  // The port was closed or went away: nothing awaited is coming any more.
  void give_up();

  // A connect attempt starts to await its identification or its record, or stops awaiting.
  void connect_awaits(Connect what);
  Connect connect_awaited() const { return connect_; }

  Routed route(std::string_view bytes, Reader reader);

  // Packets written and not answered, whose answer is still taken when it comes.
  std::size_t awaited() const;
  // Every packet since the program last asked the unit something else, oldest first.
  const std::vector<Packet>& packets() const { return packets_; }

 private:
  // The oldest packet whose answer is still taken, or packets_.size().
  std::size_t oldest_awaited() const;

  std::vector<Packet> packets_;
  char last_answer_ = 0;  // of the packet written last; 0 while none
  Connect connect_ = Connect::nothing;
  std::size_t record_got_ = 0;  // bytes of the record routed to the connect wait
  int codes_unanswered_ = 0;    // access codes of this attempt with no identification yet
  bool identified_ = false;     // an identification went to the connect wait
  std::string held_;            // bytes of the connect wait read by another wait
};

}  // namespace vlt::link
