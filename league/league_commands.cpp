/*
 * Carries out qleague's commands against one game directory, each reporting on `out`, giving its
 * reason through Fail on `err` and returning kDone or kNotDone. KeyCommand, SignCommand and
 * JoinCommand set a board up; InstallCommand, PublishCommand and TakeCommand first wait for the
 * league's turn through LoadInTurn, keeping it in a LockedFile until they return, and the last two
 * then check MailRefusal before touching any mail. A new league file is installed only through
 * ReplaceLeagueFile, which checks MayReplace and passes on stranded packets before rewriting
 * league.fil. StatusCommand and ClaimCommand load the board without the turn.
 */
#include "league/league_commands.h"

#include <algorithm>
#include <utility>

#include "league/inbound_taking.h"
#include "league/league_board.h"
#include "league/league_turn.h"
#include "league/maintenance.h"
#include "league/packet_sending.h"
#include "league/packet_store.h"
#include "league/route_change.h"
#include "league/routes.h"
#include "league/signed_text.h"
#include "league/signing.h"
#include "league/standings.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace quill::league {
namespace {

// The exit statuses of the commands: 0 when done, 1 when refused or failed.
constexpr int kDone = 0;
constexpr int kNotDone = 1;

// Prints the reason with the tool's prefix and returns kNotDone, so a caller can refuse with a
// single `return Fail(...)`.
int Fail(std::ostream& err, const std::string& why) {
  err << "qleague: " << why << "\n";
  return kNotDone;
}

// A league file given by the sysop, read and checked against its own keeper line.
std::optional<LeagueFile> ReadGivenLeagueFile(const std::string& path, std::string& bytes,
                                              std::ostream& err) {
  // `bytes` keeps the file exactly as given, so callers can install or copy it unchanged; the size
  // is capped at kMostLeagueFileBytes.
  if (const int error = ReadTextFile(path, bytes, kMostLeagueFileBytes); error != 0) {
    Fail(err, path + " cannot be read: " + ErrorReport(error));
    return std::nullopt;
  }
  std::string fault;
  auto league = ReadLeagueFile(bytes, fault);
  // The fault is printed here, and the empty result still goes back to the caller, who then
  // returns kNotDone without printing again.
  if (!league) Fail(err, path + " is not a sound league file: " + fault);
  return league;
}

// Installs `next`, read from `leagueFile` as `bytes`, over the board's league file when its keeper
// may replace it; kDone, or kNotDone with the reason on `err`.
int ReplaceLeagueFile(LeagueBoard& board, const LeagueFile& next, const std::string& bytes,
                      const std::string& leagueFile, const Clock& clock, std::ostream& err) {
  std::string fault;
  // MayReplace refuses another league's name, a revision that is not higher, and a signer who is
  // neither the held keeper nor a held co-keeper.
  if (!MayReplace(board.league, next, fault)) return Fail(err, leagueFile + ": " + fault);
  // Runs while board.league is still the held file, because it needs both the old and the new
  // member lists to see which neighbours are dropped.
  PassOnStranded(board, board.league, next, clock);
  if (const int error = RewriteFile(board.directory.LeagueFile(), bytes); error != 0)
    return Fail(err, "league.fil cannot be written: " + ErrorReport(error));
  // The in-memory copies change only after league.fil is written, so a failed write leaves the
  // board matching what is on disk.
  board.league = next;
  board.leagueText = bytes;
  return kDone;
}

// Waits for the league's turn (league_turn.h), then loads the board as the turn finds it; kDone,
// or kNotDone with the reason on `err`.
int LoadInTurn(const GameDirectory& directory, std::string_view who, LockedFile& turn,
               LeagueBoard& board, std::ostream& err) {
  std::string fault;
  // The turn is taken only when league.cfg exists; without it, LoadLeagueBoard below fails with
  // its own fault. The turn is kept in the caller's `turn`.
  if (HasLeague(directory) && TakeLeagueTurn(directory, who, turn, fault) != 0)
    return Fail(err, fault);
  if (LoadLeagueBoard(directory, board, fault) != 0) return Fail(err, fault);
  return kDone;
}

// The members of `league` whose latest packet held here is of a version below the one the league
// asks for: boards still writing the old packets, most likely on programs that cannot read the
// new ones, whose own standings then stand still. One line for each, "" when there is none.
std::string MembersBehind(const LeagueFile& league,
                          const std::map<FtnAddress, ScorePacket>& latest) {
  std::string lines;
  for (const Member& member : league.members) {
    const auto found = latest.find(member.address);
    // Members with no held packet are skipped, as are those already at the asked version: with
    // packetVersion 3, a latest packet of version 2 is listed and one of version 3 is not.
    if (found == latest.end() || found->second.version >= league.packetVersion) continue;
    lines += "  " + FormatFtnAddress(member.address) + " " + member.boardName + ": version " +
             std::to_string(found->second.version) + " (day " + found->second.day + ")\n";
  }
  // When nothing is listed, nothing is printed, so callers can always write the result.
  if (lines.empty()) return "";
  return "members still writing packets of a version below " +
         std::to_string(league.packetVersion) +
         " (a board whose program reads no packet of that version takes none of them, and its "
         "standings stand still until it is updated):\n" +
         lines;
}

// Prints one summary line, then one line for each co-keeper, pinned game-files digest and member,
// with the keys in base64.
void Describe(const LeagueFile& league, std::ostream& out) {
  out << "league \"" << league.name << "\" revision " << league.revision << " (version "
      << league.version << ", packets of version " << league.packetVersion << "), started "
      << league.start << ", keeper " << FormatFtnAddress(league.keeperAddress) << " with key "
      << ToBase64(league.keeperKey) << "\n";
  for (const Cokeeper& cokeeper : league.cokeepers)
    out << "  co-keeper " << FormatFtnAddress(cokeeper.address) << " with key "
        << ToBase64(cokeeper.publicKey) << "\n";
  for (const std::string& digest : league.files) out << "  game files " << digest << "\n";
  for (const Member& member : league.members) {
    out << "  member " << FormatFtnAddress(member.address) << " " << member.boardName;
    if (member.uplink) out << ", through " << FormatFtnAddress(*member.uplink);
    out << "\n";
  }
}

}  // namespace

int KeyCommand(const GameDirectory& directory, const std::string& address,
               const std::string& boardName, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseFtnAddress(address);
  if (!parsed) return Fail(err, "\"" + address + "\" is not an address zone:net/node[.point]");
  // The message's 1 to 40 characters are assumed to match kLongestBoardName.
  if (!IsNameText(boardName, kLongestBoardName))
    return Fail(err, "the board's name must be 1 to 40 characters without control codes");
  std::string secretKey;
  const std::string keyPath = directory.LeagueKey();
  // An existing league.key is always reused and never overwritten, since the keeper may already
  // list its public key; a file that holds no key is refused rather than replaced.
  if (CheckRegularFile(keyPath) == 0) {
    const auto held = ReadSecretKey(keyPath);
    if (!held) return Fail(err, "league.key holds no key; remove it to make a new key pair");
    secretKey = *held;
  } else {
    // CreateNewFile writes the fresh secret key in base64 with mode 0600, as the note printed
    // below tells the sysop.
    const KeyPair pair = MakeKeyPair();
    if (const int error = CreateNewFile(keyPath, ToBase64(pair.secretKey) + "\n", 0600);
        error != 0) {
      return Fail(err, "league.key cannot be written: " + ErrorReport(error));
    }
    secretKey = pair.secretKey;
    err << "qleague: made the key pair; league.key is readable by this user only\n";
  }
  // This is the exact "member" line ReadLeagueFile accepts, so the keeper can paste it into the
  // draft unchanged.
  out << "member " << FormatFtnAddress(*parsed) << " " << ToBase64(PublicKeyOf(secretKey)) << " "
      << boardName << "\n";
  return kDone;
}

int SignCommand(const GameDirectory& directory, const std::string& draft, const std::string& output,
                std::ostream& out, std::ostream& err) {
  std::string body;
  if (const int error = ReadTextFile(draft, body, kMostLeagueFileBytes); error != 0)
    return Fail(err, draft + " cannot be read: " + ErrorReport(error));
  const auto key = ReadSecretKey(directory.LeagueKey());
  if (!key) return Fail(err, "league.key is missing or holds no key (run qleague key first)");
  // A draft whose last line has no end gets "\r\n" before the signature is appended.
  if (!body.empty() && body.back() != '\n') body += "\r\n";
  std::string signedText = AppendSignature(body, *key);
  std::string fault;
  // The signed text is read back with the same check members apply, so a draft that members would
  // refuse is refused here instead of being written.
  auto league = ReadLeagueFile(signedText, fault);
  if (!league) return Fail(err, draft + ": " + fault);
  // A draft of version 2 that pins no game files pins the keeper's own.
  if (league->version >= 2 && league->files.empty()) {
    const std::string digest = GameFilesDigest(directory);
    if (digest.empty())
      return Fail(err, draft +
                           " names no \"files\" line and this directory's house legends "
                           "cannot be read to make one");
    body += "files " + digest + "\r\n";
    signedText = AppendSignature(body, *key);
    league = ReadLeagueFile(signedText, fault);
    if (!league) return Fail(err, draft + ": " + fault);
    out << "pinned the game files of this directory: files " << digest << "\n";
  }
  if (const int error = RewriteFile(output, signedText); error != 0)
    return Fail(err, output + " cannot be written: " + ErrorReport(error));
  out << "signed " << output << ": ";
  Describe(*league, out);
  return kDone;
}

int JoinCommand(const GameDirectory& directory, const std::string& leagueFile,
                const std::string& address, const std::string& outbound, const std::string& inbound,
                std::ostream& out, std::ostream& err) {
  std::string bytes;
  const auto league = ReadGivenLeagueFile(leagueFile, bytes, err);
  if (!league) return kNotDone;
  const auto parsed = ParseFtnAddress(address);
  if (!parsed) return Fail(err, "\"" + address + "\" is not an address zone:net/node[.point]");
  const auto key = ReadSecretKey(directory.LeagueKey());
  if (!key) return Fail(err, "league.key is missing or holds no key (run qleague key first)");
  // Joining needs a member line for this address that carries this board's own public key;
  // otherwise packets signed with league.key would not match the key the league lists.
  const Member* member = league->FindMember(*parsed);
  if (member == nullptr) return Fail(err, address + " is not a member of \"" + league->name + "\"");
  if (member->publicKey != PublicKeyOf(*key))
    return Fail(err, "the league lists another key for " + address + " than league.key");
  // Both folders must be absolute paths of existing directories; an empty string fails the first
  // test.
  for (const std::string& folder : {outbound, inbound}) {
    if (folder.empty() || folder.front() != '/' || !IsDirectory(folder))
      return Fail(err, "\"" + folder + "\" is not the absolute path of a folder");
  }
  // replaySend is left false, so a newly joined board does not use the mail on the replay clock.
  const BoardSettings settings{*parsed, outbound, inbound};
  // The folders and league.fil are written before league.cfg, and HasLeague tests league.cfg, so a
  // join that fails early leaves the directory without a league.
  const std::pair<std::string, const char*> folders[] = {
      {directory.LeagueHeld(), kLeagueHeldFolder},
      {directory.LeagueRefused(), kLeagueRefusedFolder},
      {directory.LeagueOutgoing(), kLeagueOutgoingFolder}};
  for (const auto& [path, name] : folders) {
    if (const int error = MakeDirectories(path); error != 0)
      return Fail(err, std::string(name) + " cannot be made: " + ErrorReport(error));
  }
  if (const int error = RewriteFile(directory.LeagueFile(), bytes); error != 0)
    return Fail(err, "league.fil cannot be written: " + ErrorReport(error));
  if (const int error = RewriteFile(directory.LeagueSettings(), FormatBoardSettings(settings));
      error != 0)
    return Fail(err, "league.cfg cannot be written: " + ErrorReport(error));
  // The claim ties the league's mail to this folder, so a later copy of the directory leaves the
  // mail alone (MailRefusal).
  if (const int error = ClaimDirectory(directory); error != 0)
    return Fail(err, "league/claim cannot be written: " + ErrorReport(error));
  out << "joined as " << FormatFtnAddress(*parsed) << " " << member->boardName << ": ";
  Describe(*league, out);
  out << "compare the keeper's key with the one the keeper gave you\n";
  return kDone;
}

int InstallCommand(const GameDirectory& directory, const std::string& leagueFile,
                   const Clock& clock, std::ostream& out, std::ostream& err) {
  LockedFile turn;
  LeagueBoard board;
  // The turn is taken before the held file is loaded, so the replacement is checked against the
  // file as the turn finds it.
  if (LoadInTurn(directory, "qleague install", turn, board, err) != kDone) return kNotDone;
  std::string bytes;
  const auto next = ReadGivenLeagueFile(leagueFile, bytes, err);
  if (!next) return kNotDone;
  if (ReplaceLeagueFile(board, *next, bytes, leagueFile, clock, err) != kDone) return kNotDone;
  out << "installed: ";
  Describe(*next, out);
  return kDone;
}

int PublishCommand(const GameDirectory& directory, const std::string& leagueFile,
                   const Clock& clock, std::ostream& out, std::ostream& err) {
  LockedFile turn;
  LeagueBoard board;
  if (LoadInTurn(directory, "qleague publish", turn, board, err) != kDone) return kNotDone;
  // Publishing writes to neighbours' outgoing folders, so it obeys the same mail refusal as taking
  // and sending.
  if (const std::string refusal = MailRefusal(board, clock); !refusal.empty())
    return Fail(err, refusal);
  std::string bytes;
  const auto next = ReadGivenLeagueFile(leagueFile, bytes, err);
  if (!next) return kNotDone;
  // A copy of the held file is kept because ReplaceLeagueFile overwrites board.league, and the
  // routes below need both the old file and the new one.
  const LeagueFile held = board.league;
  // Before the file goes out: who still writes older packets than it asks for.
  out << MembersBehind(*next, LatestPackets(HeldPackets(board)));
  // When the given bytes equal the installed file, it is sent again without being replaced;
  // MayReplace would refuse an equal revision.
  if (bytes != board.leagueText &&
      ReplaceLeagueFile(board, *next, bytes, leagueFile, clock, err) != kDone)
    return kNotDone;
  const std::string name = LeagueFileName(next->revision);
  // The routes of the file's own uplinks (the neighbours pass it on), and of the held file to
  // the boards it takes out.
  const auto targets =
      LeagueFileTargets(held, *next, board.settings.address, board.settings.address);
  if (const int error = CopyTo(board, targets, name, bytes); error != 0)
    return Fail(err, "a neighbour's copy cannot be written: " + ErrorReport(error));
  ClearFormerNeighbours(board, clock);
  AttachOutgoing(board, clock);
  LogLine(board, clock, "published league file revision " + std::to_string(next->revision));
  // ReadLeagueFile requires at least one member, so the count subtracted by one never wraps; it
  // leaves out one member, this board.
  out << "published " << name << " to " << targets.size() << " neighbours for "
      << next->members.size() - 1 << " members: ";
  Describe(*next, out);
  return kDone;
}

int TakeCommand(const GameDirectory& directory, const Clock& clock, std::ostream& out,
                std::ostream& err) {
  LockedFile turn;
  LeagueBoard board;
  if (LoadInTurn(directory, "qleague take", turn, board, err) != kDone) return kNotDone;
  if (const std::string refusal = MailRefusal(board, clock); !refusal.empty())
    return Fail(err, refusal);
  // The league day is the UTC date of the clock's reading (LeagueDayOf), so boards in different
  // zones file packets under the same day.
  const TakenCount count = TakeInbound(board, LeagueDayOf(clock.Now()), clock);
  // After taking, the outgoing copies for former neighbours are cleared and the pending copies
  // attached, before the standings are rewritten from what is now held.
  ClearFormerNeighbours(board, clock);
  AttachOutgoing(board, clock);
  if (const int error = WriteStandings(board); error != 0)
    return Fail(err, "the standings cannot be written: " + ErrorReport(error));
  out << "took " << count.taken << " packets, refused " << count.refused << " files";
  if (count.leagueFiles > 0) out << ", installed " << count.leagueFiles << " league files";
  if (count.resent > 0) out << ", resent " << count.resent << " packets";
  out << "; see league.log\n";
  return kDone;
}

int SendCommand(const GameDirectory& directory, const Clock& clock, bool afterVisit,
                std::ostream& out, std::ostream& err) {
  std::string fault;
  const std::string day = LeagueDayOf(clock.Now());
  // An after-visit run asks for Send::IfChanged, and a sysop's run asks for Send::Packet.
  if (RunLeagueMaintenance(directory, day, clock, afterVisit ? Send::IfChanged : Send::Packet,
                           fault) != 0)
    return Fail(err, fault);
  out << (afterVisit ? "sent this board's scores if they changed" : "wrote this board's packet")
      << " for league day " << day << "; see league.log\n";
  return kDone;
}

int ClaimCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err) {
  LeagueBoard board;
  std::string fault;
  // The board must load soundly before the claim is written, so a directory that has not joined a
  // league is never claimed.
  if (LoadLeagueBoard(directory, board, fault) != 0) return Fail(err, fault);
  if (const int error = ClaimDirectory(directory); error != 0)
    return Fail(err, "league/claim cannot be written: " + ErrorReport(error));
  out << "this directory is now " << FormatFtnAddress(board.settings.address)
      << "'s league board; a copy of it elsewhere sends nothing until claimed there\n";
  return kDone;
}

int StatusCommand(const GameDirectory& directory, const Clock& clock, std::ostream& out,
                  std::ostream& err) {
  // Status only reads and reports, and it does so without the league's turn.
  LeagueBoard board;
  std::string fault;
  if (LoadLeagueBoard(directory, board, fault) != 0) return Fail(err, fault);
  const LeagueFile& league = board.league;
  const FtnAddress& self = board.settings.address;
  out << "league \"" << league.name << "\" revision " << league.revision << " (version "
      << league.version << "), this board " << FormatFtnAddress(self)
      << " writes packets of version " << league.packetVersion << "; league day "
      << LeagueDayOf(clock.Now()) << "\n";
  // A mail refusal is only reported here; the status goes on.
  if (const std::string refusal = MailRefusal(board, clock); !refusal.empty())
    out << "mail: " << refusal << "\n";
  // Two distinct cases: this board is missing from the revision, or it is listed with a public key
  // other than the one in league.key.
  const Member* me = league.FindMember(self);
  if (me == nullptr)
    out << "this board is not a member of revision " << league.revision
        << ": it sends no packets\n";
  else if (me->publicKey != PublicKeyOf(board.secretKey))
    out << "league.key is not the key the league file lists for this board: nothing is sent "
           "until the keeper publishes the new key\n";
  const std::string digest = GameFilesDigest(directory);
  // Accepted when the league pins no files or lists this digest. An unreadable legend gives an
  // empty digest, and ReadLeagueFile admits only 64-digit digests, so an empty digest is never
  // accepted when files are pinned.
  const bool accepted = league.files.empty() || std::find(league.files.begin(), league.files.end(),
                                                          digest) != league.files.end();
  out << "game files " << (digest.empty() ? std::string("unreadable") : digest)
      << (league.files.empty() ? " (the league pins none: most boards' files are ranked)"
          : accepted           ? " (accepted by the league)"
                               : " (NOT accepted by the league: not ranked)")
      << "\n";
  out << "uplink: "
      << (me != nullptr && me->uplink ? FormatFtnAddress(*me->uplink)
                                      : std::string("none (top mesh)"))
      << "\nneighbours (the mailer needs these nodes):";
  for (const FtnAddress& neighbour : PassOnTargets(league, self, self))
    out << " " << FormatFtnAddress(neighbour);
  out << "\n";
  const Standings standings = ComputeStandings(league, HeldPackets(board));
  for (const Member& member : league.members) {
    const auto found = standings.latest.find(member.address);
    out << "  " << FormatFtnAddress(member.address) << " " << member.boardName << ": "
        << (found == standings.latest.end()
                ? std::string("no packet yet")
                : "day " + found->second.day + " revision " +
                      std::to_string(found->second.revision) + " (version " +
                      std::to_string(found->second.version) + ")");
    if (const std::string since = QuietSince(standings, member); !since.empty())
      out << ", quiet since " << since;
    out << "\n";
  }
  out << MembersBehind(league, standings.latest);
  std::string newer;
  // The newer-version note is read with a 1024-byte cap and its trailing line ends are stripped,
  // so the sentence follows it on the same line.
  if (ReadTextFile(directory.LeagueNewer(), newer, 1024) == 0 && !newer.empty()) {
    while (!newer.empty() && (newer.back() == '\n' || newer.back() == '\r')) newer.pop_back();
    out << newer << "; this board refuses such files until its programs are updated\n";
  }
  // Each conflicting held packet is named, with the rule that boards count the copy with the lower
  // digest.
  for (const std::string& name : ConflictsOf(board, standings.latest))
    out << "conflict: " << name
        << " has the board, day and revision of a counted packet with other bytes (a copy of "
           "that board's directory?); every board counts the one of the lower digest\n";
  return kDone;
}

int StandingsCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err) {
  LeagueBoard board;
  std::string fault;
  if (LoadLeagueBoard(directory, board, fault) != 0) return Fail(err, fault);
  // The page is rewritten from the held packets first, so what is printed is current.
  if (const int error = WriteStandings(board); error != 0)
    return Fail(err, "the standings cannot be written: " + ErrorReport(error));
  std::string page;
  ReadWholeFile(directory.LeaguePage(), page);
  out << page;
  return kDone;
}

}  // namespace quill::league
