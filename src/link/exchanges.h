#pragma once
// The exchanges with the unit that are still open, and to which of them each byte belongs. The
// port hands over what it receives as it arrives (SerialPort::on_arrival), whatever wait, prompt
// or dialog is running, and every arrival is routed here at once; the connect command's waits
// only wait for their exchange's outcome. The unit answers in the order it was asked, but it may
// hold an access code's reply behind a packet's answer, or stay silent.
//
// Each character of one arrival falls in one case, tried from the top:
//
//   | case                 | the character, while                        | goes to                 |
//   |----------------------|---------------------------------------------|-------------------------|
//   | garbled              | only packets are open, and the arrival has  | the last packet, which  |
//   |                      |   more characters than packets are open:    |   is answered but not   |
//   |                      |   this one and the rest of the arrival      |   judged ("AN" for one) |
//   | held_reply           | "R" or "J" once the identification is in    | dropped: a reply to an  |
//   |                      |   (an earlier arrival, or earlier in this   |   access code the unit  |
//   |                      |   one with packets open), while access      |   held behind the       |
//   |                      |   codes of the attempt are unanswered       |   answer                |
//   | identification       | the attempt awaits its identification and   | the identification      |
//   |                      |   it is "R" or "J", or no packet is open;   |                         |
//   |                      |   only the first arrival that brings any    |                         |
//   | early_reply          | "R" or "J" before the record's first byte   | dropped: an earlier     |
//   |                      |   (0x0A), while access codes are unanswered |   code's identification |
//   | record               | the record is asked: from its first byte,   | the record              |
//   |                      |   up to its 57th while packets are open     |   (a packet's answer is |
//   |                      |   (any byte while none is)                  |   never 0x0A)           |
//   | keepalive            | the keep-alive's "X" awaits its reply: the  | the keep-alive, whose   |
//   |                      |   first character, and with no packet open  |   reply is good only as |
//   |                      |   the rest of the arrival too               |   one "A" in one arrival|
//   | answer               | a packet is open                            | the oldest open packet  |
//   | unasked              | nothing is open                             | dropped                 |
//
// No "X" is written while a packet is armed or open, so an awaited "X" is older than every open
// packet and its reply comes first. A new connect attempt no longer takes a reply to the "X" of
// the link it replaces, nor to the access codes of an earlier attempt: each attempt closes and
// reopens the port, which discards what was received, and counts its own access codes from zero;
// a reply to an earlier attempt's code still on the line is taken for this attempt's
// identification, which names the same unit.
//
// A packet is open from its write until its answer comes or the port goes for good (closed by an
// edit of the port field, refused on reopening, unplugged). Its verdict (3000 ms after the last
// write) makes it past its verdict: a late answer is still judged, until the program writes the
// unit anything else, whose reply it could then be taken for.
//
// What the link makes of it, for the packet written last:
//
//   | its answer                         | when it is judged           | at the verdict              |
//   |------------------------------------|-----------------------------|-----------------------------|
//   | "A"                                | popup                       | popup hidden                |
//   | "N"                                | "Ricevuto NAK"              | "Programmazione non         |
//   |                                    |                             |   avvenuta."                |
//   | another single character           | "Ricevuto carattere         | "Programmazione non         |
//   |                                    |   errato."                  |   avvenuta."                |
//   | none, or garbled                   | -                           | "Programmazione non         |
//   |                                    |                             |   avvenuta."                |
//   | "A" past the verdict               | popup, hidden 3000 ms later | (given already)             |
//
// An earlier packet's answer is judged the same way when it comes, but the verdict speaks for the
// last packet only: a popup still up from an earlier "A" is hidden when a new packet is written.
// A judged answer that leaves no packet armed or open ends the keep-alive's pause (`settled`).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlt::link {

// Where one character of an arrival goes: one case for each row of the table above.
enum class Goes { garbled, held_reply, identification, early_reply, record, keepalive, answer, unasked };

// A packet's answer, judged in the order the packets were written.
struct Answer {
  char c;
  bool past_verdict;  // its packet's verdict was already given
};

// What one arrival comes to.
struct Routed {
  std::vector<Goes> cases;  // one for each character, in order
  std::vector<Answer> answers;
  bool garbled = false;  // the last packet got several characters: not judged
  // Answers were judged and no packet is open any more (unless `garbled`).
  bool settled = false;
  std::optional<std::string> keepalive;  // the reply the keep-alive's "X" got
};

class Exchanges {
 public:
  enum class Packet { awaited, answered, past_verdict };
  // What a connect attempt awaits.
  enum class Connect { nothing, identification, record };

  void packet_written();
  void code_written();        // an access code
  void request_written();     // the read request
  void keepalive_written();   // an "X"
  void keepalive_expired();   // its time-out ran out: a reply now comes too late
  // The verdict: every packet awaited is now past it. True when the last packet written was
  // answered "A".
  bool give_verdict();
  // The port was closed for good or went away: no answer still open is coming any more.
  void port_gone();

  // A connect attempt starts to await its identification or its record, or stops awaiting.
  void connect_awaits(Connect what);
  // What has come for the connect attempt so far: the first arrival of its identification, or
  // the record's bytes.
  const std::string& identification() const { return identification_; }
  const std::string& record() const { return record_; }

  // Routes one arrival: each character classified, then acted on.
  Routed route(std::string_view bytes);

  // Packets written whose answer has not come and whose verdict is not given.
  std::size_t awaited() const;
  // Packets whose answer is still taken when it comes: awaited, or past their verdict.
  std::size_t open() const;
  bool keepalive_awaited() const { return keepalive_; }
  // Every packet since the program last wrote the unit something else, oldest first.
  const std::vector<Packet>& packets() const { return packets_; }

 private:
  // Where one arrival stands, for the character at `i` of `n`.
  struct Arrival {
    std::size_t i = 0;
    std::size_t n = 0;
    std::size_t open = 0;            // packets open when it began
    bool identified_before = false;  // the identification came in an earlier arrival
    bool keepalive_took = false;     // the keep-alive has a character of it already
  };
  Goes classify(char c, const Arrival& a) const;
  // Anything but a packet was written: a packet past its verdict gets no answer any more.
  void other_written();
  // The oldest packet whose answer is still taken, or packets_.size().
  std::size_t oldest_open() const;

  std::vector<Packet> packets_;
  char last_answer_ = 0;  // of the packet written last; 0 while none
  bool keepalive_ = false;
  Connect connect_ = Connect::nothing;
  std::string identification_;
  std::string record_;
  bool identified_ = false;    // an "R" or "J" went to the identification
  int codes_unanswered_ = 0;   // access codes of this attempt with no identification yet
};

}  // namespace vlt::link
