program stringlist_values;
uses Classes, SysUtils, StrUtils, DateUtils, Math;
var
  sl: TStringList;
  i: Integer;
begin
  sl := TStringList.Create;
  try
    sl.Add('hn=000123');
    sl.Add('vn=670105080307');
    sl.Add('name=Somchai Jaidee');
    WriteLn(sl.Values['vn']);
    WriteLn('[', sl.Values['missing'], ']');
    sl.Values['hn'] := '000999';
    for i := 0 to sl.Count - 1 do
      WriteLn(sl.Names[i], ' -> ', sl.ValueFromIndex[i]);
    sl.Clear;
    sl.CommaText := 'one,"two words",three';
    WriteLn(sl.Count, ' [', sl[1], ']');
  finally
    sl.Free;
  end;
end.
