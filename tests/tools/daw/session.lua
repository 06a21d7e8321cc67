-- Drives Ardour's headless Lua session tool for the DAW test (ardour_session_test.sh):
--   session.lua create|reopen FORMAT SESSION_DIR SETTINGS_FILE OUT_FILE
-- create: a session with one MIDI track holding the plug-in (FORMAT lv2 or vst3), the settings
-- set from the host, two notes played and measured, saved. reopen: the saved session loaded,
-- the same two notes played and measured, saved again. Both write to OUT_FILE the peak levels of
-- each note ("level NOTE LEFT_DB RIGHT_DB") and what the host shows for every parameter
-- ("host KEY VALUE": VST3 by parameter index, normalised; LV2 by property name, real value).
local mode, format, dir, settingsFile, outFile = arg[1], arg[2], arg[3], arg[4], arg[5]
local name = "daw"
local uri = "https://fernwickaudio.example/plugins/quenrith"

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy backend")

if mode == "create" then
    assert(create_session(dir, name, 48000), "could not create the session")
    local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), false, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    local plugin
    if format == "lv2" then
        plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
    else
        plugin = ARDOUR.LuaAPI.new_plugin(Session, "Quenrith", ARDOUR.PluginType.VST3, "")
    end
    assert(not plugin:isnil(), "the " .. format .. " plug-in was not found")
    assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "could not add the plug-in")
else
    assert(load_session(dir, name), "could not reopen the session")
end

local track = Session:route_by_name("Synth")
local proc = track:nth_plugin(0)
assert(not proc:isnil(), "the track holds no plug-in")
local insert = proc:to_insert()
local auto = proc:to_automatable()
ARDOUR.LuaAPI.usleep(1000000) -- the plug-in settles and tells the host its values

-- LV2 parameters are properties named "property-URI:NAME"; VST3 parameters are indexed.
local properties = {}
if format == "lv2" then
    for p in auto:all_automatable_params():iter() do
        local c = auto:automation_control(p, false)
        local key = c:name():match("^property%-" .. uri:gsub("%p", "%%%0") .. ":(.+)$")
        if key then properties[key] = c end
    end
end

if mode == "create" then
    for line in io.lines(settingsFile) do
        local index, property, real, normalised = line:match("^(%d+)%s+(%S+)%s+(%S+)%s+(%S+)")
        if index then
            if format == "lv2" then
                assert(properties[property], "no LV2 property " .. property)
                properties[property]:set_value(tonumber(real), PBD.GroupControlDisposition.NoGroup)
            else
                assert(ARDOUR.LuaAPI.set_processor_param(proc, tonumber(index), tonumber(normalised)), "could not set " .. index)
            end
        end
    end
    ARDOUR.LuaAPI.usleep(500000)
end

local out = assert(io.open(outFile, "w"))
local parser = ARDOUR.RawMidiParser()
local function send(bytes)
    for _, b in ipairs(bytes) do
        if parser:process_byte(b) then
            insert:write_immediate_event(Evoral.EventType.MIDI_EVENT, parser:buffer_size(), parser:midi_buffer())
        end
    end
end
-- Peak levels over a note: the meter's channel 0 is the track's MIDI, 1 and 2 its audio.
local meter = track:peak_meter()
local function playNote(label, note)
    meter:reset_max()
    ARDOUR.LuaAPI.usleep(100000)
    meter:reset_max()
    local left, right = -200, -200
    send({ 0x90, note, 100 })
    for _ = 1, 30 do
        ARDOUR.LuaAPI.usleep(20000)
        left = math.max(left, meter:meter_level(1, ARDOUR.MeterType.MeterPeak))
        right = math.max(right, meter:meter_level(2, ARDOUR.MeterType.MeterPeak))
    end
    send({ 0x80, note, 0 })
    ARDOUR.LuaAPI.usleep(400000)
    out:write(string.format("level %s %.3f %.3f\n", label, left, right))
end
playNote("first", 57)
playNote("second", 57)

if format == "lv2" then
    for key, c in pairs(properties) do out:write(string.format("host %s %.9g\n", key, c:get_value())) end
else
    for i = 0, 211 do
        out:write(string.format("host %d %.9g\n", i, ARDOUR.LuaAPI.get_processor_param(proc, i, true)))
    end
end
out:close()

Session:save_state("", false, false, false, false, false)
close_session()
