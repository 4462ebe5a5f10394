local start = os.clock()
local s = 0
for i = 1, 10000000 do
  s = s + i % 7
end
print(s)
io.stderr:write(os.clock() - start, "\n")
