/*
 * Holds the German texts the command line prints about itself and joins them for three uses. The
 * synopsis is shared: HelpText puts it before the long body, UsageText puts it after an error
 * message, so a wrong call and --help show the same call forms. The functions only build text and
 * write nothing, which leaves the choice between standard output and standard error to the caller.
 * The texts are kept by hand and have to follow what ParseCommandLine accepts.
 */
#include "app/command_help.h"

#include "app/program_version.h"
#include "platform/cp437.h"

namespace dk {

namespace {

// Must end in a newline, because UsageText appends its last line directly and the body starts with
// its own. The pieces are one literal to the compiler, so the _cp suffix after the last piece
// covers the umlauts in all of them. A command or option added to command_line.cpp needs its entry
// here as well as in the body.
constexpr std::string_view kSynopsis =
    "Aufruf: depotkeeper [check [--host-paths] [VERZ] |\n"
    "                     purge [--quiet] [--dry-run] [--no-undo]\n"
    "                           (--all [VERZ] | BOARD...) |\n"
    "                     sort [--force] DATEI GRÖSSE | append ZIEL QUELLE |\n"
    "                     list ART [VERZ] [--where BEDINGUNG]... [--csv] [--fields] |\n"
    "                     erase ART [VERZ] --where BEDINGUNG... [--dry-run] |\n"
    "                     undo [N] [VERZ] | undo --list|--forget [VERZ]]\n"_cp;

// The leading newline makes the blank line between synopsis and body. Limits and return values are
// plain prose here, so a change in a command must be carried over by hand: the 1 for findings and
// the 2 for a check that could not run, for example, are kFound and kCannotRun in
// check_command.cpp.
constexpr std::string_view kHelpBody =
    "\n"
    "Ohne Befehl zeigt depotkeeper den Bildschirm im Terminal, mit DPKR.CFG im\n"
    "aktuellen Verzeichnis. Die Befehle arbeiten ohne Bildschirm:\n"
    "\n"
    "  check [VERZ]        prüft die ganze Mailbox, nur lesend, mit DPKR.CFG in VERZ\n"
    "                      (sonst im aktuellen Verzeichnis); eine Zeile je Befund,\n"
    "                      höchstens 20 je Datei\n"
    "    --host-paths      nennt jede Datei mit ihrem absoluten Pfad im Dateisystem\n"
    "                      statt mit ihrem DOS-Namen\n"
    "  purge --all [VERZ]  entfernt die gelöschten Mails aus jedem Board beider\n"
    "                      Bäume, wie F8 im Board; eine Zeile je Board. Die alte\n"
    "                      LIST.QDV und die Maildateien kommen ins Undo-Verzeichnis\n"
    "                      (undo holt sie zurück)\n"
    "  purge BOARD...      ebenso für die genannten Boards (Verzeichnis, Pfad oder\n"
    "                      DOS-Name), mit DPKR.CFG im aktuellen Verzeichnis\n"
    "    --quiet           nur die Boards, aus denen Mails entfernt werden, und die\n"
    "                      Fehler\n"
    "    --dry-run         sagt, was entfernt würde, und ändert nichts\n"
    "    --no-undo         löscht die Maildateien endgültig, ohne Version\n"
    "  sort DATEI GRÖSSE   sortiert DATEI in Sätzen zu GRÖSSE Bytes, 0 für eine\n"
    "                      Textdatei (wie \"Datei sortieren\"); eine Größe, die nicht\n"
    "                      zur Datei passt, nur mit --force\n"
    "  append ZIEL QUELLE  hängt QUELLE an ZIEL an (wie \"Datei zusammenfügen\")\n"
    "  list ART [VERZ]     zeigt die Sätze von ART (users, boxes, bids oder ein\n"
    "                      Board wie bei purge) ab Satz 2, mit DPKR.CFG in VERZ:\n"
    "                      je Satz eine Zeile, die Nummer und die Felder der\n"
    "                      Detailansicht, durch Tabulatoren getrennt; leere Sätze\n"
    "                      nur mit --where empty=1\n"
    "    --where BED       nur Sätze, auf die BED zutrifft: FELD OP WERT, OP aus\n"
    "                      = != < <= > >= ~ (~ enthält), ein Datum als JJJJ-MM-TT\n"
    "                      oder -N (N Tage vor heute), FELD= leer; mehrere gelten\n"
    "                      alle\n"
    "    --csv             als CSV (RFC 4180, UTF-8, CR LF) mit Kopfzeile\n"
    "    --fields          zeigt die Feldnamen von ART\n"
    "  erase ART [VERZ]    löscht die Sätze von ART (users, boxes oder bids), auf die\n"
    "                      jedes --where zutrifft, wie Entf und F10 im Bildschirm;\n"
    "                      nicht, solange die Arbeitskopie (2users.qdv ...) da ist\n"
    "    --dry-run         zählt nur, was gelöscht würde\n"
    "  undo [N] [VERZ]     nimmt die neueste (oder die N-te) gespeicherte Operation\n"
    "                      zurück: F10 von users.qdv, hadr2.qdv oder bids2.qdv, oder\n"
    "                      einen purge (Maildateien und Zeilen wieder ins Board);\n"
    "                      was die Mailbox seither schrieb, bleibt\n"
    "    --list            zeigt die gespeicherten Versionen, die neueste zuerst\n"
    "    --forget          verwirft alle gespeicherten Versionen\n"
    "\n"
    "  --                  beendet die Optionen; danach darf ein Name mit - beginnen\n"
    "\n"
    "  -h, --help          zeigt diese Hilfe\n"
    "  -V, --version       zeigt Programmname und Version\n"
    "\n"
    "Als root gestartet, arbeitet depotkeeper mit den Rechten des Eigentümers des\n"
    "Mailbox-Verzeichnisses (sort und append: des Zielverzeichnisses); DPKR.CFG muss\n"
    "dann root oder diesem Eigentümer gehören und für niemanden sonst beschreibbar\n"
    "sein.\n"
    "\n"
    "Rückgabewert: 0 in Ordnung; 1 Befunde gefunden oder nicht alles getan;\n"
    "2 falscher Aufruf, ein anderer DepotKeeper arbeitet an der Datei, der Befehl\n"
    "konnte nicht laufen (kein VERZ, DPKR.CFG, init.qdv oder Mailbox-Verzeichnis),\n"
    "die Standardausgabe nicht schreibbar, oder als root: DPKR.CFG nicht\n"
    "vertrauenswürdig, Rechte des Eigentümers nicht annehmbar. Nach einem Signal\n"
    "endet ein Befehl wie das Signal, ohne seine Arbeitsdateien.\n"
    "Umgebung: DPKR_DRIVE_X, ESCDELAY, VISUAL, EDITOR. Mehr in \"man depotkeeper\".\n"_cp;

}  // namespace

// The joined text is built at the first call and kept in a static, so the returned view stays
// valid for the rest of the run; a view of an ordinary local string would dangle on return.
std::string_view HelpText() {
  static const std::string text = std::string(kSynopsis) + std::string(kHelpBody);
  return text;
}

// Adds no newline, unlike the other two texts, so the caller has to end the line.
std::string VersionLine() {
  return std::string(kProgramName) + " " + kProgramVersion;
}

// `error` comes without the program's name and without a newline, as ParseCommandLine fills it:
// "unbekannter Befehl foo" becomes "depotkeeper: unbekannter Befehl foo", followed by the synopsis
// and the pointer to --help.
std::string UsageText(std::string_view error) {
  return "depotkeeper: " + std::string(error) + "\n" + std::string(kSynopsis) +
         "Mehr mit: depotkeeper --help\n";
}

}  // namespace dk
