program format_strings;
uses SysUtils, StrUtils, DateUtils, Math;
var
  name: string;
begin
  name := 'Somchai';
  WriteLn(Format('Hello, %s!', [name]));
  WriteLn(Format('[%10s] [%-10s]', [name, name]));
  WriteLn(Format('[%.3s] [%6.2s]', [name, name]));
  WriteLn(Format('%s has %d visits', [name, 3]));
  WriteLn(Format('%1:s, %0:s', ['first', 'second']));
  WriteLn(Format('%0:s-%0:s-%1:s', ['a', 'b']));
  WriteLn(Format('%s', ['']) + '|');
end.
