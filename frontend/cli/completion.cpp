#include "frontend/cli/completion.h"

#include "frontend/cli/options.h"

namespace frontend {
namespace {

bool TakesFile(const OptionDoc& o) {
  return !o.choice &&
         (o.values.find("FILE") != std::string::npos || o.values.find("DIR") != std::string::npos);
}

std::string Words(const std::string& choice) {
  std::string w = choice;
  for (char& c : w)
    if (c == '|') c = ' ';
  return w;
}

// The bash function of one program: `name` with '-' as '_'.
std::string BashFunction(const CompletedProgram& p) {
  std::string fn = "_" + p.name;
  for (char& c : fn)
    if (c == '-') c = '_';
  std::string words, files, shorts;
  for (const OptionDoc& o : OptionDocs(p.options)) {
    if (o.short_name.empty()) continue;
    words += (words.empty() ? "" : " ") + o.short_name;
    // A value after a one-letter option is its long option's.
    if (!o.values.empty())
      shorts += "  elif [[ $prev == " + o.short_name + " ]]; then opt=" + o.name + "\n";
  }
  std::string out = fn + "() {\n";
  out +=
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} opt=\"\" pre=\"\"\n";
  // bash splits --name=value at the '=' (COMP_WORDBREAKS); without that split
  // the whole word is replaced, so the answers carry the option's name.
  out += "  if [[ $cur == = ]]; then opt=$prev cur=\"\"\n";
  out += "  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then opt=${COMP_WORDS[COMP_CWORD-2]}\n";
  out += "  elif [[ $cur == --*=* ]]; then opt=${cur%%=*} pre=${cur%%=*}= cur=${cur#*=}\n";
  out += shorts + "  fi\n";
  out += "  if [[ -n $opt ]]; then\n    case $opt in\n";
  for (const OptionDoc& o : OptionDocs(p.options)) {
    words += " " + o.name + (o.values.empty() ? "" : "=");
    if (o.choice)
      out += "      " + o.name + ") COMPREPLY=($(compgen -W \"" + Words(o.values) +
             "\" -- \"$cur\")) ;;\n";
    if (TakesFile(o)) files += (files.empty() ? "" : "|") + o.name;
  }
  if (!files.empty())
    out += "      " + files +
           ") compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n";
  out += "      *) COMPREPLY=() ;;\n    esac\n";
  out += "    [[ -n $pre ]] && COMPREPLY=(\"${COMPREPLY[@]/#/$pre}\")\n    return\n  fi\n";
  out += "  if [[ $cur == -* ]]; then\n";
  out += "    COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))\n";
  out +=
      "    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace "
      "2>/dev/null\n";
  out += "    return\n  fi\n";
  if (p.takes_paths)
    out += "  compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))\n";
  else
    out += "  COMPREPLY=()\n";
  out += "}\ncomplete -F " + fn + " " + p.name + "\n";
  return out;
}

// Text for a single-quoted _arguments spec: brackets, colons and
// backslashes are quoted for _arguments, a single quote for the shell.
std::string ZshText(const std::string& help) {
  std::string out;
  for (char c : help) {
    if (c == '\'')
      out += "'\\''";
    else if (c == '[' || c == ']' || c == ':' || c == '\\')
      out += {'\\', c};
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string BashCompletion(const std::vector<CompletedProgram>& programs) {
  std::string out = "# bash completion for";
  for (const CompletedProgram& p : programs) out += " " + p.name;
  out += " (made from their option table)\n";
  for (const CompletedProgram& p : programs) out += "\n" + BashFunction(p);
  return out;
}

std::string ZshCompletion(const CompletedProgram& p) {
  std::string out = "#compdef " + p.name + "\n# made from the program's option table\n\n";
  out += "_arguments \\\n  '(- *)'{-h,--help}'[print the options and exit]' \\\n";
  out += "  '(- *)'{-V,--version}'[print the versions in use and exit]'";
  for (const OptionDoc& o : OptionDocs(p.options)) {
    if (o.name == "--help" || o.name == "--version") continue;
    // "=-": the value only in the same word, as the program takes it; "*":
    // offered again after use. A one-letter form ("+": its value in the same
    // word or the next) excludes its long one and the other way round.
    std::string names = (o.repeatable ? "*" : "") + o.name + (o.values.empty() ? "" : "=-");
    if (!o.short_name.empty())
      names = "(" + o.short_name + " " + o.name + ")'{" + o.short_name +
              (o.values.empty() ? "" : "+") + "," + o.name + (o.values.empty() ? "" : "=-") + "}'";
    out += " \\\n  '" + names + "[" + ZshText(o.help) + "]";
    if (o.choice)
      out += ":value:(" + Words(o.values) + ")";
    else if (TakesFile(o))
      out += ":file:_files";
    else if (!o.values.empty())
      out += ":" + ZshText(o.values) + ": ";
    out += "'";
  }
  if (p.takes_paths) out += " \\\n  '*:path:_files'";
  return out + "\n";
}

}  // namespace frontend
