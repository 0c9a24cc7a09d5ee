// Completes and mends the Turtle files JUCE's LV2 helper writes, run by the build right after
// it, so that hosts read the plug-in as it is and LV2's own validator finds no fault in it.
//
//   halvo-lv2-tidy <the .lv2 bundle folder>
//
// dsp.ttl:
// - Each choice's scale points carry its value on a 0..1 scale, while the parameter's minimum,
//   maximum and default are in the parameter's own units (a choice's index), which is also what
//   the plug-in takes. A host offering "1/8" from the menu would set the first choice. The
//   scale points get the index.
// - The capture input's ports are marked optional to connect, but the plug-in reads them on
//   every block; a host that leaves them unconnected hands it a null buffer. Hosts must connect
//   them.
// - The maintainer's mailbox is written as a bare address, which a Turtle reader takes for a
//   file beside the bundle's own; it is a mailto: address.
// - The plug-in carries a maintainer and a release, which describe a project: it is one.
// - The factory presets in the manifest hold their program under the plug-in's own "Program"
//   state property, which nothing defines; hosts showing a preset's state want a label for it.
// ui.ttl:
// - ui:noUserResize is listed among the editor's extension data, where it is no extension and,
//   for an editor the musician may resize, not true either; and the options interface, which is
//   extension data, is offered as a feature as well.
//
// Running it twice changes nothing more. It fails, naming the file, when a file is missing or
// a choice's scale points do not match its range: then the generator has changed and this needs
// a look.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

std::string readFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        throw std::runtime_error ("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceFile (const std::filesystem::path& path, const std::string& text)
{
    const auto partial = std::filesystem::path (path.string() + ".partial");
    {
        std::ofstream out (partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (! out.flush())
            throw std::runtime_error ("cannot write " + partial.string());
    }
    std::filesystem::rename (partial, path);
}

void replaceAll (std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);
}

std::string numberText (double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

/** A parameter's block with its scale points renumbered to the choices' indices. */
std::string withIndexedScalePoints (const std::string& block)
{
    static const std::regex name (R"(^(\S+))");
    static const std::regex minimum (R"(lv2:minimum ([-+0-9.eE]+))");
    static const std::regex maximum (R"(lv2:maximum ([-+0-9.eE]+))");
    static const std::regex value (R"(rdf:value [-+0-9.eE]+ ;)");

    std::smatch found;
    if (! std::regex_search (block, found, minimum))
        throw std::runtime_error ("a parameter with scale points has no minimum:\n" + block);
    const double low = std::stod (found[1]);
    if (! std::regex_search (block, found, maximum))
        throw std::runtime_error ("a parameter with scale points has no maximum:\n" + block);
    const double high = std::stod (found[1]);

    std::string result;
    int index = 0;
    auto rest = block.cbegin();
    for (std::sregex_iterator it (block.begin(), block.end(), value), end; it != end; ++it, ++index)
    {
        result.append (rest, it->prefix().second);
        result += "rdf:value " + numberText (low + index) + " ;";
        rest = it->suffix().first;
    }
    result.append (rest, block.cend());

    if (index > 0 && low + index - 1 != high)
    {
        std::smatch parameter;
        std::regex_search (block, parameter, name);
        throw std::runtime_error (parameter[1].str() + " has " + std::to_string (index) + " scale points for the range "
                                  + numberText (low) + " to " + numberText (high));
    }
    return result;
}

void tidyDsp (const std::filesystem::path& path)
{
    const auto text = readFile (path);

    // Blocks are separated by a blank line; only parameters have scale points.
    std::string tidied;
    for (std::size_t start = 0; start < text.size();)
    {
        auto end = text.find ("\n\n", start);
        end = end == std::string::npos ? text.size() : end + 2;
        const auto block = text.substr (start, end - start);
        const bool choice = block.find ("\ta lv2:Parameter ;") != std::string::npos
                            && block.find ("lv2:scalePoint") != std::string::npos;
        tidied += choice ? withIndexedScalePoints (block) : block;
        start = end;
    }

    replaceAll (tidied, "\t\tlv2:portProperty lv2:connectionOptional ;\n", "");
    tidied = std::regex_replace (tidied, std::regex (R"(foaf:mbox <([^:>]+@[^>]+)>)"), "foaf:mbox <mailto:$1>");
    replaceAll (tidied, "\ta lv2:InstrumentPlugin ;", "\ta lv2:InstrumentPlugin , doap:Project ;");

    if (tidied.find ("\nplug:Program\n") == std::string::npos)
        tidied += "\nplug:Program\n"
                  "\ta rdf:Property ;\n"
                  "\trdfs:label \"Program\" ;\n"
                  "\trdfs:comment \"The factory program a preset starts from.\" .\n";

    replaceFile (path, tidied);
}

void tidyUi (const std::filesystem::path& path)
{
    auto text = readFile (path);
    replaceAll (text, "\t\tui:noUserResize ,\n", "");
    replaceAll (text, "lv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n", "lv2:optionalFeature\n\t\tui:resize ,\n");
    replaceFile (path, text);
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: halvo-lv2-tidy <bundle.lv2>\n");
        return 2;
    }

    try
    {
        const std::filesystem::path bundle (argv[1]);
        tidyDsp (bundle / "dsp.ttl");
        tidyUi (bundle / "ui.ttl");
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "halvo-lv2-tidy: %s\n", error.what());
        return 1;
    }
    return 0;
}
