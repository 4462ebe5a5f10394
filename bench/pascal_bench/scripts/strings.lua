-- Lua's own way to build a text from pieces; "s = s .. piece" would copy the whole text each time.
local start = os.clock()
local parts = {}
for i = 1, 100000 do
  parts[#parts + 1] = tostring(i)
end
local s = table.concat(parts)
print(#s)
io.stderr:write(os.clock() - start, "\n")
