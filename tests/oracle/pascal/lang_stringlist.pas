{ TStringList: adding, indexes, deleting and inserting, sorting, duplicates, name=value pairs, comma text. }
program lang_stringlist;
uses Classes, SysUtils;
var
  list, other: TStringList;
  i: Integer;

procedure Show(l: TStringList);
var i: Integer;
begin
  for i := 0 to l.Count - 1 do begin
    if i > 0 then Write(',');
    Write(l[i]);
  end;
  WriteLn(' (', l.Count, ')');
end;

begin
  list := TStringList.Create;
  try
    list.Add('pear');
    list.Add('apple');
    WriteLn(list.Add('fig'));
    Show(list);
    list.Insert(1, 'kiwi');
    list.Delete(0);
    Show(list);
    WriteLn(list.IndexOf('FIG'), ' ', list.IndexOf('plum'), ' ', list.Strings[1]);
    list.Sort;
    Show(list);
    list.Clear;
    list.Sorted := True;
    list.Add('m'); list.Add('c'); list.Add('x'); list.Add('c');
    Show(list);
    list.Duplicates := dupAccept;
    list.Add('c');
    Show(list);
    WriteLn(list.IndexOf('x'));
    list.Sorted := False;
    list.Clear;
    list.Add('name=Ann');
    list.Add('age=30');
    list.Values['city'] := 'Rome';
    list.Values['age'] := '31';
    WriteLn(list.Values['name'], ' ', list.Values['age'], ' ', list.Values['none'], '|', list.Names[2], ' ', list.IndexOfName('city'));
    list.Values['name'] := 'Bea';
    Show(list);
    list.CommaText := 'one,two three,"four, five",,six';
    Show(list);
    WriteLn(list.CommaText);
    other := TStringList.Create;
    other.Add('a b');
    other.Add('c"d');
    other.Add('');
    WriteLn(other.CommaText);
    other.Delimiter := ';';
    other.StrictDelimiter := True;
    other.DelimitedText := 'x; y;z';
    Show(other);
    other.Text := 'l1'#13#10'l2'#10'l3';
    Show(other);
    other.Assign(list);
    WriteLn(other.Count);
    other.Free;
    try
      WriteLn(list[99]);
    except
      on E: EStringListError do WriteLn('index error');
    end;
  finally
    list.Free;
  end;
  i := 0;
  WriteLn(i);
end.
