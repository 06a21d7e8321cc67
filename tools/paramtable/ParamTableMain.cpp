// quenrith-param-table: prints the parameter table (index, name, default real value, default
// normalised position), the reference the plug-in host checks compare against.
#include "processor/ParameterTable.h"
#include <iostream>

int main()
{
    const auto& table = quenrith::parameterTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& s = table[i];
        std::cout << i << "\t" << s.name << "\t" << juce::String (s.defaultValue, 6) << "\t"
                  << juce::String (quenrith::normalise (s, s.defaultValue), 6) << "\n";
    }
    return 0;
}
